#pragma once
// An in-memory caller's line: scripted input, a carrier that tests drop, and everything sent.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "machine/serial_endpoint.h"

namespace mq::fakes {

struct FakeLineState {
  std::string input;  // bytes the caller has typed and the door has not read
  std::string sent;   // every byte the door sent
  bool carrier = true;
  long hang_up_after = -1;  // drop the carrier after this many more bytes are sent (-1: never)
  int opens = 0;
  int closes = 0;
  int reapplies = 0;  // the door put its settings on the line again
  int reads = 0;      // reads the door made, those that found nothing too
  int carrier_asks = 0;
  bool refuse_open = false;
  std::vector<size_t> write_sizes;  // the length of every write the door made, in order
  // Called after each write with its bytes: a terminal that answers what it receives.
  std::function<void(std::string_view)> on_write;
};

class FakeEndpoint final : public machine::LineEndpoint {
 public:
  explicit FakeEndpoint(FakeLineState& state) : state_(state) { ++state_.opens; }
  ~FakeEndpoint() override { ++state_.closes; }
  int Read(char* buffer, int size) override {
    ++state_.reads;
    if (state_.input.empty()) return state_.carrier ? 0 : -1;
    int n = std::min<int>(size, static_cast<int>(state_.input.size()));
    std::copy_n(state_.input.begin(), n, buffer);
    state_.input.erase(0, static_cast<size_t>(n));
    return n;
  }
  bool Write(std::string_view bytes) override {
    state_.write_sizes.push_back(bytes.size());
    bool sent = WriteBytes(bytes);
    if (state_.on_write) state_.on_write(bytes);
    return sent;
  }
  bool CarrierPresent() override {
    ++state_.carrier_asks;
    return state_.carrier;
  }
  int Descriptor() const override { return -1; }
  void ReapplySettings() override { ++state_.reapplies; }

 private:
  bool WriteBytes(std::string_view bytes) {
    for (char c : bytes) {
      if (!state_.carrier) return false;
      if (state_.hang_up_after == 0) {
        state_.carrier = false;
        return false;
      }
      if (state_.hang_up_after > 0) --state_.hang_up_after;
      state_.sent += c;
    }
    return state_.carrier;
  }

  FakeLineState& state_;
};

class FakeOpener final : public machine::EndpointOpener {
 public:
  explicit FakeOpener(FakeLineState& state) : state_(state) {}
  std::unique_ptr<machine::LineEndpoint> Open(int port, std::string* error) override {
    last_port = port;
    if (state_.refuse_open) {
      if (error) *error = "refused";
      return nullptr;
    }
    return std::make_unique<FakeEndpoint>(state_);
  }
  void MapPort(int port, const std::string& spec) override {
    mapped_port = port;
    mapped_spec = spec;
  }
  int last_port = 0;
  int mapped_port = 0;
  std::string mapped_spec;

 private:
  FakeLineState& state_;
};

}  // namespace mq::fakes
