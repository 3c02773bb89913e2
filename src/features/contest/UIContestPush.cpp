#include "features/contest/UIContestPush.h"

void UIContestPush::ShowContestPush(int game, int room, int seconds, std::string title) {
    show<UIContestPush>("UIContestPush", call_text("ShowContestPush", game, room, seconds, title));
}
