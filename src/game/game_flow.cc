#include "game/game_flow.h"

#include <optional>

#include "bulletin/league_settings.h"
#include "bulletin/top_ten.h"
#include "door/carrier_watch.h"
#include "door/door_exit.h"
#include "door/door_init.h"
#include "door/output.h"
#include "door/show_file.h"
#include "door/sysop_keys.h"
#include "door/terminal_detect.h"
#include "door/wait_line.h"
#include "game/player_file.h"
#include "game/question_file.h"
#include "game/question_turn.h"
#include "machine/failure.h"
#include "machine/file_lock.h"
#include "machine/key_claim.h"
#include "machine/locations.h"
#include "machine/machine_routines.h"
#include "screen/colours.h"

namespace mq::game {
namespace {

using enum screen::PcColour;

// Seconds the game waits for its lock while another node holds it.
constexpr int kLockWaitSeconds = 30;
constexpr char kWaitingText[] = "Waiting for another node ...";

// True once the call is over: the caller is gone, or hung up just now.
bool CallIsOver(door::DoorContext& ctx) {
  return ctx.CallerGone == 1 || door::CallerHungUp(ctx);
}

// The wait for the game's lock: by the door's clock, given up once the call is over; a wait the
// caller would notice is explained on the screen while it lasts.
machine::LockWait GameLockWait(door::DoorContext& ctx) {
  machine::LockWait wait{ctx.platform.clock, [&ctx] { return CallIsOver(ctx); }, kLockWaitSeconds};
  wait.notice = [&ctx, line = door::WaitLine(kWaitingText)](bool waiting) mutable {
    if (waiting) {
      line.Show(ctx);
    } else {
      line.Clear(ctx);
    }
  };
  return wait;
}

// The game's own parts of the door library: the sysop keys and the top-ten bulletin's name.
void WireTheGame(door::DoorContext& ctx) {
  ctx.sysop_keys = door::HandleSysopKey;
  ctx.read_bulletin_name = [&ctx](std::string& BulletinName) {
    return bulletin::ReadTopTenBulletinName(ctx.DoorShortName, BulletinName, GameLockWait(ctx)) ==
           bulletin::TopTenDataState::kDamaged;
  };
}

// A second call under a name that a call on another node plays: told so and sent back to the
// BBS before any game file is read or written.
[[noreturn]] void TurnAwaySecondCall(door::DoorContext& ctx) {
  door::Display(ctx, "You are already playing on another node.", kLightGray,
                {.Bell = 1, .NewLine = 1});
  machine::DelaySeconds(ctx.platform.clock, 5);
  door::DoorExit(ctx, "Y");
}

// Steps 6 to 13: the opening screen, the player's record, the turns and the save.
int16_t PlayTheGame(door::DoorContext& ctx, const machine::LockWait& wait) {
  door::ShowFile(ctx, "TIMEO.ANS", 1, 1);
  GameState state;
  state.QuestionCount =
      machine::AtLocation(machine::location::kQuestionFile, [] { return ReadQuestionCount(); });
  door::ClearScreen(ctx, kBlack);
  MakeStatusList(state);
  // The day's count belongs to the date the call started on; the save is dated when it happens.
  std::string today = machine::FormatDate(ctx.platform.clock.Now());
  machine::AtLocation(machine::location::kPlayerFile,
                      [&] { LoadPlayer(state, ctx.call.UserName, today, wait); });
  AskQuestions(ctx, state);
  std::string saved_on = machine::FormatDate(ctx.platform.clock.Now());
  machine::AtLocation(machine::location::kPlayerFile,
                      [&] { SavePlayer(state, ctx.call.UserName, saved_on, wait); });
  return state.Score;
}

// From the turning away of a caller without ANSI to the exit. The caller's claim on the name is
// held until the program ends; a refused call plays nothing and leaves the top-ten list alone.
[[noreturn]] void PlayAndClose(door::DoorContext& ctx) {
  machine::LockWait wait = GameLockWait(ctx);
  bool refused = ctx.call.AnsiTerminal != -1;
  std::optional<machine::KeyClaim> claim;
  int16_t score = 0;
  if (refused) {
    door::Display(ctx, "THIS DOOR REQUIRES ANSI GRAPHICS", kLightGray, {.Bell = 1, .NewLine = 1});
  } else {
    claim = machine::AtLocation(machine::location::kPlayerFile,
                                [&] { return ClaimPlayer(ctx.call.UserName, wait); });
    if (!claim) TurnAwaySecondCall(ctx);
    score = PlayTheGame(ctx, wait);
  }
  door::ClearScreen(ctx, kBlack);
  bulletin::TopTenDoor door{ctx.DoorTitle, ctx.DoorShortName};
  machine::AtLocation(machine::location::kTopTenFiles, [&] {
    if (refused) {
      bulletin::TopTenKeep(door, ctx.platform.clock.Now(), ctx.BulletinName, wait);
    } else {
      bulletin::TopTenUpdate(static_cast<int32_t>(score), ctx.call.UserName, door,
                             ctx.platform.clock.Now(), ctx.BulletinName, wait);
    }
  });
  door::TopTenPrompt(ctx, "N");
  // A board in a league across boards may show the league's top ten after its own.
  if (std::optional<std::string> league = bulletin::LeagueBulletinToShow()) {
    door::LeagueTopTenPrompt(ctx, *league);
  }
  door::ClearScreen(ctx, kBlack);
  door::DoorExit(ctx, "Y");
}

}  // namespace

void NameTheDoor(door::DoorContext& ctx) {
  ctx.DoorTitle = "MARBLE QUIZ";
  ctx.DoorVersion = "V.1.0A";
  ctx.DoorShortName = "MARBLEQ";
  ctx.KbdTimeout = 300;
}

void RunGame(door::DoorContext& ctx) {
  NameTheDoor(ctx);
  WireTheGame(ctx);
  door::DoorInit(ctx);
  door::DetectTerminal(ctx);
  ctx.ExitOnCarrierLoss = 0;
  try {
    PlayAndClose(ctx);
  } catch (const machine::LockWaitGivenUp&) {
    // The call ended while another node held the game's files: it ends as a lost carrier does,
    // with the drop file written back, and the game's files stay as they are.
    door::CarrierLost(ctx);
    door::DoorExit(ctx, "Y");
  }
}

}  // namespace mq::game
