#pragma once
// The Special menu's animations: the quest (1114) and the falls (1116-1125, directions
// 1-10), and the fall that the end of a maintenance run starts again (Host::Fall).
// animation_commands_stub.cpp holds placeholders until the animations are built: their
// menu items stay greyed while AnimationsAvailable() is false.
namespace morvek {

class TMorvek;

bool AnimationsAvailable();

void Quest(TMorvek& w);                  // 1114
void StartFall(TMorvek& w, int direction);  // 1116-1125 and Host::Fall

}  // namespace morvek
