/*
 * Appends a file's line to a node's send list while holding that node's busy flag, which is
 * released on leaving the function, also when the append throws.
 */
#include "league/outbound_attach.h"

#include "league/bso_outbound.h"
#include "machine/dos_files.h"
#include "machine/failure.h"
#include "machine/spool_files.h"

namespace mq::league {

namespace {

constexpr int kBusyPauseMs = 500;

// The node's busy flag, held for the object's lifetime.
class BusyFlag {
 public:
  BusyFlag(const std::string& path, machine::Clock& clock) : path_(path) {
    // Creating the flag is both the test and the taking, so two holders cannot both succeed. Only
    // the pauses count: at 500 ms each, a 60 second limit gives 121 tries before the Failure.
    for (int waited = 0; !machine::CreateExclusive(path, "marbleq-league\n");
         waited += kBusyPauseMs) {
      if (waited >= kBusyWaitSeconds * 1000) {
        throw machine::Failure(machine::err::kDeviceTimeout, 0,
                               "the mailer has held " + path + " for " +
                                   std::to_string(kBusyWaitSeconds) + " seconds");
      }
      clock.Sleep(kBusyPauseMs);
    }
  }
  ~BusyFlag() {
    try {
      machine::RemoveFile(path_);
    } catch (const machine::Failure&) {
      // A flag left behind is removed by the mailer's own clean-up of old flags.
    }
  }
  BusyFlag(const BusyFlag&) = delete;
  BusyFlag& operator=(const BusyFlag&) = delete;

 private:
  std::string path_;
};

}  // namespace

void AttachFile(const LeagueConfig& config, const FtnAddress& to, const std::string& path,
                machine::Clock& clock) {
  OutboundFiles files = OutboundFilesOf(config.outbound, config.outbound_zone, to);
  // Made first, since the flag is the next file created and cannot be put in a missing directory.
  machine::MakeDirectories(files.directory);
  BusyFlag busy(files.bsy, clock);
  machine::AppendToFile(files.flo, SendAndDeleteLine(path));
}

}  // namespace mq::league
