#include "game/game_flow.h"

#include "bulletin/top_ten.h"
#include "door/door_exit.h"
#include "door/door_init.h"
#include "door/output.h"
#include "door/show_file.h"
#include "door/sysop_keys.h"
#include "door/terminal_detect.h"
#include "game/player_file.h"
#include "game/question_file.h"
#include "game/question_turn.h"
#include "machine/failure.h"
#include "machine/locations.h"

namespace mq::game {
namespace {

void NameTheDoor(door::DoorContext& ctx) {
  ctx.DoorTitle = "MARBLE QUIZ";
  ctx.DoorVersion = "V.1.0A";
  ctx.DoorShortName = "MARBLEQ";
  ctx.KbdTimeout = 300;
  ctx.sysop_keys = door::HandleSysopKey;
  ctx.read_bulletin_name = [&ctx](std::string& BulletinName) {
    return bulletin::ReadTopTenBulletinName(ctx.DoorShortName, BulletinName) ==
           bulletin::TopTenDataState::kDamaged;
  };
}

// Steps 6 to 13: the opening screen, the player's record, the turns and the save.
int16_t PlayTheGame(door::DoorContext& ctx) {
  door::ShowFile(ctx, "TIMEO.ANS", 1, 1);
  GameState state;
  state.QuestionCount =
      machine::AtLocation(machine::location::kQuestionFile, [] { return ReadQuestionCount(); });
  door::ClearScreen(ctx, 0);
  MakeStatusList(state);
  // The day's count belongs to the date the call started on; the save is dated when it happens.
  std::string today = machine::FormatDate(ctx.platform.clock.Now());
  machine::AtLocation(machine::location::kPlayerFile,
                      [&] { LoadPlayer(state, ctx.call.UserName, today); });
  AskQuestions(ctx, state);
  std::string saved_on = machine::FormatDate(ctx.platform.clock.Now());
  machine::AtLocation(machine::location::kPlayerFile,
                      [&] { SavePlayer(state, ctx.call.UserName, saved_on); });
  return state.Score;
}

}  // namespace

void RunGame(door::DoorContext& ctx) {
  NameTheDoor(ctx);
  door::DoorInit(ctx);
  door::DetectTerminal(ctx);
  ctx.ExitOnCarrierLoss = 0;
  int16_t score = 0;
  if (ctx.call.AnsiTerminal != -1) {
    door::Display(ctx, "THIS DOOR REQUIRES ANSI GRAPHICS", 7, 0, 0, 1, 0, 0, 1, 0, 0, 0);
  } else {
    score = PlayTheGame(ctx);
  }
  door::ClearScreen(ctx, 0);
  machine::AtLocation(machine::location::kTopTenFiles, [&] {
    bulletin::TopTenUpdate(static_cast<int32_t>(score), ctx.call.UserName,
                           bulletin::TopTenDoor{ctx.DoorTitle, ctx.DoorShortName},
                           ctx.platform.clock.Now(), ctx.BulletinName);
  });
  door::TopTenPrompt(ctx, "N");
  door::ClearScreen(ctx, 0);
  door::DoorExit(ctx, "Y");
}

}  // namespace mq::game
