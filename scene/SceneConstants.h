#pragma once

// Names the scene engine shares with the rest of the app: notifications.

// The player's queue began playing; the object is a ValueObject holding the Date it did (posted
// on the queue's thread).
inline constexpr char kPlaybackQueueStartedNotification[] = "playbackQueueStarted";
// The player's queue stopped (posted on the queue's thread), or the audio controller or the
// sound player stopped it for an interruption (object: that owner, main thread).
inline constexpr char kPlaybackQueueStoppedNotification[] = "playbackQueueStopped";
// The audio controller or the sound player started or resumed its player; the object is that owner.
inline constexpr char kPlaybackQueueResumedNotification[] = "playbackQueueResumed";
// An audio session interruption began (no object).
inline constexpr char kQZAudioSessionBeginInterruptionNotification[] = "qzAudioSessionBeginInterruption";
// The sound player took the session's interruptions; the object is the sound player.
inline constexpr char kAQInterruptionListenerChangedNotification[] = "AQInterruptionListenerChanged";
