#pragma once
// The program group commands sent to the program-group server, in order: the group,
// then each item replaced (so that a second installation puts it where the old one
// stood) and added.
#include <string>
#include <string_view>
#include <vector>

namespace install {

inline constexpr std::string_view kGroupService = "PROGMAN";
inline constexpr std::string_view kGroupTopic = "PROGMAN";
inline constexpr int kGroupWaitSeconds = 30;

// The ten commands with mordir put in.
std::vector<std::string> GroupCommands(std::string_view mordir);

}  // namespace install
