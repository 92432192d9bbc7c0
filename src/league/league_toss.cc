/*
 * Takes in the packets the mailer has brought and brings the league's standings and bulletins up
 * to date. TossPackets holds the league's lock around one Toss, whose Run fingerprints the
 * questions, moves aside what came by the non-secure inbound, and then follows the hub's or the
 * member's path. Both paths get their packets from Judged and delete them only after their
 * contents are stored. The hub merges scores into LEAGUE.DAT and publishes the result; a member
 * stores the hub's packet as LEAGUE.TOP. Bulletins are made from LEAGUE.TOP in either case.
 */
#include "league/league_toss.h"

#include <map>
#include <optional>
#include <vector>

#include "bulletin/bulletin_text.h"
#include "bulletin/top_ten.h"
#include "league/hub_standings.h"
#include "league/league_files.h"
#include "league/league_rows.h"
#include "league/outbound_attach.h"
#include "league/packet_file.h"
#include "league/packet_judge.h"
#include "league/sha256.h"
#include "machine/dos_files.h"
#include "machine/dos_path.h"
#include "machine/failure.h"
#include "machine/file_lock.h"
#include "machine/spool_files.h"

namespace mq::league {

namespace {

// A packet found whole and judged fit to take.
struct Taken {
  std::string path;
  std::string name;
  PacketHeader header;
  uint64_t rows = 0;
};

// The fingerprint of this board's question file, read under the game's lock.
std::string OwnQuestions(machine::Clock& clock) {
  // The game's lock is given up on return, so the game does not wait while packets are judged and
  // sent.
  machine::FileLock lock(bulletin::GameLockPath(), {clock, {}, kGameLockSeconds});
  return Sha256Hex(ReadQuestionFile());
}

// The standings packet LEAGUE.DAT ends with, as made.
NewStandings StandingsOf(const HeldStandings& held) {
  // Rebuilds what Publish needs from the bytes held: the header is read back out of the packet
  // itself. `rows` stays empty, as Publish does not use it.
  NewStandings standings;
  standings.bytes = held.standings;
  standings.boards = held.boards.size();
  PacketReader reader;
  reader.Feed(held.standings);
  reader.Finish();
  standings.header = reader.header();
  return standings;
}

class Toss {
 public:
  Toss(const LeagueConfig& config, machine::Clock& clock, std::ostream& out)
      : config_(config), clock_(clock), out_(out), now_(clock.Now()) {}

  void Run();

 private:
  void Say(const std::string& text) {
    LogLine(now_, text);
    out_ << text << "\n";
  }
  void Refuse(const std::string& path, const std::string& reason);
  // The packets of the secure inbound that are fit to take, the newest first per board.
  std::vector<Taken> Judged(const std::function<uint64_t(const FtnAddress&)>& held);
  void RefuseUnsecure();
  void TossAtHub();
  void TossAtMember();
  void Publish(const NewStandings& standings);
  void Remove(const std::vector<Taken>& taken);
  void WriteBulletins();

  const LeagueConfig& config_;
  machine::Clock& clock_;
  std::ostream& out_;
  // Read once, so every log line of a toss carries the same time, which also goes into the
  // sequence number and the packet.
  machine::DateTime now_;
  // Filled by Run before anything is judged; Judged compares packets against it and the hub puts
  // it in the standings' header.
  std::string questions_;
};

void Toss::Run() {
  questions_ = OwnQuestions(clock_);
  RefuseUnsecure();
  if (config_.IsHub()) {
    TossAtHub();
  } else {
    TossAtMember();
  }
  WriteBulletins();
}

void Toss::Refuse(const std::string& path, const std::string& reason) {
  std::string moved = machine::MoveAside(path, RefusedDir(config_));
  Say("refused " + machine::BaseNameOf(path) + ": " + reason + "; moved to " + moved);
}

void Toss::RefuseUnsecure() {
  if (config_.unsecure_inbound.empty() || !machine::IsDirectory(config_.unsecure_inbound)) return;
  for (const std::string& name : machine::ListFiles(config_.unsecure_inbound)) {
    // Goes by the file name alone: the packet is moved aside without being opened, and other files
    // stay where they are.
    if (IsPacketFileName(name)) Refuse(config_.unsecure_inbound + "/" + name, kUnsecureRefusal);
  }
}

// Sorts the inbound into packets to take and packets to refuse. `held` gives the sequence already
// held for a board, 0 for none. The result lists the newest packet of each board in address order,
// then the older ones, which callers only have to delete. Refused files are moved aside as they
// are met, and files without a packet's name are left alone.
std::vector<Taken> Toss::Judged(const std::function<uint64_t(const FtnAddress&)>& held) {
  std::map<FtnAddress, Taken> newest;
  std::vector<Taken> taken;
  for (const std::string& name : machine::ListFiles(config_.inbound)) {
    if (!IsPacketFileName(name)) continue;
    std::string path = config_.inbound + "/" + name;
    PacketReader reader = ReadPacketFile(path);
    if (!reader.whole()) {
      Refuse(path, FaultText(reader));
      continue;
    }
    const PacketHeader& header = reader.header();
    if (std::optional<std::string> reason =
            RefusalOf(header, config_, questions_, held(header.from))) {
      Refuse(path, *reason);
      continue;
    }
    auto same = newest.find(header.from);
    if (same != newest.end() && same->second.header.sequence == header.sequence) {
      Refuse(path, ReplayRefusal(header, header.sequence));  // the same packet twice
      continue;
    }
    Taken one{path, name, header, reader.rows()};
    auto [at, fresh] = newest.try_emplace(header.from, one);
    // After the swap `one` is the older of the two, whichever came first. Sequences 5, 9, 7 from
    // one board leave 9 in `newest` and 5, 7 in `taken`.
    if (!fresh && at->second.header.sequence < header.sequence) std::swap(at->second, one);
    if (!fresh) taken.push_back(one);  // an older one of the same toss, replaced at once
  }
  std::vector<Taken> result;
  for (auto& [board, one] : newest) result.push_back(std::move(one));
  result.insert(result.end(), taken.begin(), taken.end());
  return result;
}

void Toss::TossAtHub() {
  std::string held_path = GamePath(kHeldName);
  HeldStandings held = ReadHeldStandings(held_path);
  std::map<FtnAddress, uint64_t> sequences;
  for (const HeldBoard& board : held.boards) sequences[board.board] = board.sequence;
  std::vector<Taken> taken = Judged([&](const FtnAddress& from) {
    auto at = sequences.find(from);
    return at == sequences.end() ? 0 : at->second;
  });
  if (taken.empty()) {
    // Standings made by a toss that ended before it sent them go out now.
    PacketReader top = ReadPacketFile(GamePath(kStandingsName));
    bool sent = top.whole() && top.header().sequence == held.standings_sequence;
    // Publish writes LEAGUE.TOP, so a different sequence there shows that it never got to the
    // standings LEAGUE.DAT holds. They go out under their old number, with no new one taken.
    if (held.standings_sequence != 0 && !sent) Publish(StandingsOf(held));
    return;
  }
  std::map<FtnAddress, std::string> newest;
  // try_emplace keeps the first path of each board, and Judged lists the newest ahead of the older
  // ones.
  for (const Taken& one : taken) newest.try_emplace(one.header.from, one.path);
  PacketHeader header{PacketKind::kStandings, config_.league,   config_.address, config_.board,
                      TakeSequence(now_),     PacketTime(now_), questions_};
  // LEAGUE.DAT is replaced first, since the new one is made from the packet files in the inbound.
  // Only then may Remove delete them, and Publish comes last because an interrupted run can
  // publish again from LEAGUE.DAT.
  NewStandings made =
      WriteHeldStandings(held_path, held, newest, config_, header, [&](const FtnAddress& board) {
        Say("dropped the rows of " + FormatFtnAddress(board) + ", no member any more");
      });
  Remove(taken);
  Publish(made);
}

void Toss::TossAtMember() {
  std::string top_path = GamePath(kStandingsName);
  PacketReader top = ReadPacketFile(top_path);
  // A size of 0 or more means the file is there but not whole. Taking it for no standings would
  // set `held` to 0 and lose the sequence that new packets are judged against.
  if (!top.whole() && machine::FileSize(top_path) >= 0) {
    throw machine::Failure(machine::err::kInputPastEnd, 0,
                           std::string(kStandingsName) + " is damaged (" + FaultText(top) +
                               "); remove it to take the hub's next standings");
  }
  uint64_t held = top.whole() ? top.header().sequence : 0;
  std::vector<Taken> taken = Judged([held](const FtnAddress&) { return held; });
  if (taken.empty()) return;
  // The front is the newest packet. Its bytes become LEAGUE.TOP unchanged, before Remove deletes
  // the inbound copy; older ones are deleted unused.
  std::optional<std::string> bytes = machine::ReadFileBytes(taken.front().path);
  if (!bytes)
    throw machine::Failure(machine::err::kFileNotFound, 0, taken.front().path + " vanished");
  machine::AtomicReplace(top_path, *bytes);
  Remove(taken);
}

// Stores the standings as LEAGUE.TOP and queues a copy for each member but the hub itself. A
// member whose copy fails is told in the log and the loop goes on, so one bad directory does not
// keep the others from their standings.
void Toss::Publish(const NewStandings& standings) {
  machine::AtomicReplace(GamePath(kStandingsName), standings.bytes);
  std::string sequence = std::to_string(standings.header.sequence);
  std::string name =
      PacketFileName(PacketKind::kStandings, config_.address, standings.header.sequence);
  // Every member's copy is the one file under another name: the mailer deletes each once sent.
  std::string packets = PacketsDir(config_);
  std::string made = packets + "/" + name;
  machine::MakeDirectories(packets);
  machine::AtomicReplace(made, standings.bytes);
  size_t sent = 0;
  for (const FtnAddress& member : config_.members) {
    if (member == config_.address) continue;
    std::string copy = packets + "/" + AddressInFileName(member) + "/" + name;
    try {
      machine::MakeDirectories(packets + "/" + AddressInFileName(member));
      machine::RemoveFile(copy);  // left by a toss that ended before it attached it
      machine::LinkOrCopy(made, copy);
      AttachFile(config_, member, copy, clock_);
      ++sent;
    } catch (const machine::Failure& failure) {
      Say("standings sequence " + sequence + " not sent to " + FormatFtnAddress(member) + ": " +
          failure.what());
    }
  }
  // Only the shared name goes; the members' links or copies keep the contents.
  machine::RemoveFile(made);
  Say("standings sequence " + sequence + " of " + Counted(standings.boards, "board") +
      ", sent to " + Counted(sent, "member"));
}

void Toss::Remove(const std::vector<Taken>& taken) {
  for (const Taken& one : taken) {
    machine::RemoveFile(one.path);
    Say("tossed " + one.name + ": sequence " + std::to_string(one.header.sequence) + " from " +
        FormatFtnAddress(one.header.from) + " (" + one.header.board + "), " +
        Counted(one.rows, "row"));
  }
}

void Toss::WriteBulletins() {
  std::vector<PacketRow> rows;
  // Rows are gathered while the file is still being checked, so they may be used only once whole()
  // holds.
  PacketReader top = ReadPacketFile(GamePath(kStandingsName),
                                    [&rows](const PacketRow& row) { rows.push_back(row); });
  if (!top.whole()) return;
  bulletin::TopTenList list = TopTenListOf(rows);
  // The bulletins are dated by the standings, not by this run. Unchanged standings thus give the
  // same bytes, and the comparison below can spare the write.
  machine::DateTime made = DateTimeOfPacketTime(top.header().time);
  std::string plain = machine::ResolveDosPath(config_.bulletin);
  std::string graphics = machine::ResolveDosPath(bulletin::GraphicsBulletinName(config_.bulletin));
  machine::RemoveStaleTempFiles({plain, graphics});
  for (const auto& [path, bytes] :
       {std::pair{plain, bulletin::PlainBulletin(list, config_.league, made)},
        std::pair{graphics, bulletin::GraphicsBulletin(list, config_.league, made)}}) {
    // A missing bulletin reads as nullopt, which differs from any bytes, so it is written anew.
    if (machine::ReadFileBytes(path) != bytes) machine::AtomicReplace(path, bytes);
  }
}

}  // namespace

void TossPackets(const LeagueConfig& config, machine::Clock& clock, std::ostream& out) {
  // Taken before the Toss is built, so that its clock reading comes after any wait for another
  // run.
  machine::FileLock lock(GamePath(kLeagueLockName), {clock, {}, kLeagueLockSeconds});
  Toss(config, clock, out).Run();
}

}  // namespace mq::league
