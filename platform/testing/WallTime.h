#pragma once

// wallTime: the instant (seconds since 2001) at which the device's zone shows a wall time, as
// Calendar makes it (a time skipped by a daylight-saving switch moves forward by the gap; one that
// happens twice gives the first). Months and days out of range carry over.
//
//   clock().setNow(wallTime(2014, 3, 30, 19, 0));   // 19:00 in the device's zone

namespace platform::testing {

double wallTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

} // namespace platform::testing
