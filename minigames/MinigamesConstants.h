#pragma once

// Names the mini-games share with the rest of the app.

// Analytics event of a puzzle reveal.
inline constexpr char kPuzzleTileCompletedEvent[] = "PuzzleTileCompleted";
