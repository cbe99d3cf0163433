#pragma once

// Playback speed of the player control bar.
namespace ZEBPlayerControl {
enum SpeedRate { Slow = -1, Normal = 0, Fast = 1 };
}
