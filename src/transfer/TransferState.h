#pragma once

// The state of a transfer (fileStatus of download and upload records).
namespace TransferState {
inline constexpr int Waiting = 1;
inline constexpr int Running = 2;
inline constexpr int Finished = 3;
inline constexpr int Failed = 4;
inline constexpr int Paused = 5;
} // namespace TransferState
