#pragma once
// A board's FTN mailer for the end-to-end tests: binkd from Debian's package, each instance with
// its own configuration, outbound, inbounds and log in a scratch directory. The hub's binkd is a
// server on a loopback port, run in the foreground and stopped by its pid (SIGTERM, which also
// ends its session processes); a member's binkd polls the hub once and ends by itself.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/loopback_listener.h"
#include "support/pty_caller.h"
#include "support/scratch_dir.h"

namespace mq::testing {

inline constexpr char kBinkdProgram[] = "/usr/sbin/binkd";
inline constexpr char kBinkdDomain[] = "fsxnet";

// True once a TCP connection to the loopback port is taken, false at the deadline.
inline bool PortAnswers(int port, int timeout_ms) {
  for (int waited = 0; waited <= timeout_ms; waited += 20) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    bool up = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    if (up) return true;
    poll(nullptr, 0, 20);
  }
  return false;
}

// A loopback port free at the moment of asking.
inline int FreeLoopbackPort() {
  LoopbackListener probe(false);
  return probe.port();
}

class BinkdNode {
 public:
  // The mailer of the board at `address` (zone:net/node), its files under `dir`.
  BinkdNode(std::string dir, std::string address, int zone)
      : dir_(std::move(dir)), address_(std::move(address)), zone_(zone) {
    for (const char* sub : {"outbound", "inbound", "unsecure"}) {
      std::filesystem::create_directories(dir_ + "/" + sub);
    }
  }
  ~BinkdNode() { Stop(); }
  BinkdNode(const BinkdNode&) = delete;
  BinkdNode& operator=(const BinkdNode&) = delete;

  std::string Outbound() const { return dir_ + "/outbound"; }
  std::string Inbound() const { return dir_ + "/inbound"; }
  std::string UnsecureInbound() const { return dir_ + "/unsecure"; }
  std::string Log() const { return ReadFile(dir_ + "/binkd.log").value_or(""); }
  const std::string& address() const { return address_; }

  // A link: `host` is "-" for a node that calls in, "127.0.0.1:PORT" for one to call;
  // `password` "-" for none.
  void Link(const std::string& address, const std::string& host, const std::string& password) {
    links_.push_back("node " + address + "@" + kBinkdDomain + " " + host + " " + password);
  }

  // Serves on a free loopback port until stopped; false when binkd does not answer on it.
  bool Serve() {
    port_ = FreeLoopbackPort();
    WriteConfig();
    server_ = std::make_unique<PtyCaller>(Options({"-s", Config()}));
    return PortAnswers(port_, kCallerPatienceMs);
  }
  int port() const { return port_; }

  // One session with `hub`: sends what the outbound holds for it and takes what it holds for
  // this node. Gives binkd's exit code (-1 when it did not end in time).
  int Poll(const std::string& hub) {
    WriteConfig();
    PtyCaller client(Options({"-p", "-P", hub + "@" + kBinkdDomain, Config()}));
    std::optional<ExitStatus> status = client.WaitForExit();
    if (!status) client.Signal(SIGTERM);
    return status.value_or(-1);
  }

  void Stop() {
    if (!server_ || !server_->Running()) return;
    server_->Signal(SIGTERM);
    server_->WaitForExit();
  }

 private:
  std::string Config() const { return dir_ + "/binkd.cfg"; }

  CallerOptions Options(std::vector<std::string> args) const {
    CallerOptions options;
    options.program = kBinkdProgram;
    options.args = std::move(args);
    options.working_directory = dir_;
    options.name_line = false;
    return options;
  }

  void WriteConfig() const {
    std::string text = "domain " + std::string(kBinkdDomain) + " " + Outbound() + " " +
                       std::to_string(zone_) + "\n";
    text += "address " + address_ + "@" + kBinkdDomain + "\n";
    text += "sysname \"Board " + address_ + "\"\nsysop \"Sysop\"\nlocation \"Loopback\"\n";
    text += "nodeinfo 115200,TCP,BINKP\n";
    text += "inbound " + Inbound() + "\ninbound-nonsecure " + UnsecureInbound() + "\n";
    text += "log " + dir_ + "/binkd.log\nloglevel 4\nconlog 0\n";
    text += "pid-file " + dir_ + "/binkd.pid\n";
    if (port_ != 0) text += "iport " + std::to_string(port_) + "\nbindaddr 127.0.0.1\n";
    for (const std::string& link : links_) text += link + "\n";
    WriteFile(Config(), text);
  }

  std::string dir_;
  std::string address_;
  int zone_;
  int port_ = 0;
  std::vector<std::string> links_;
  std::unique_ptr<PtyCaller> server_;
};

}  // namespace mq::testing
