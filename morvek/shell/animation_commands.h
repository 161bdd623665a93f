#pragma once
// The Special menu's animations: the quest (1114) and the falls (1116-1125, directions
// 1-10), and the fall that the end of a maintenance run starts again (Host::Fall). They
// run from the message loop (animator.h) and return at once.
namespace morvek {

class TMorvek;

bool AnimationsAvailable();

void Quest(TMorvek& w);                     // 1114
void StartFall(TMorvek& w, int direction);  // 1116-1125 and Host::Fall
// Host::RestorePosition has put the window back: an animation that the scheduler stopped
// ends there.
void AnimationWindowRestored(TMorvek& w);

}  // namespace morvek
