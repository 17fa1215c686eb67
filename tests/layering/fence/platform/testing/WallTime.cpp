/*
 * Multiplies in double, so large year counts do not overflow int.
 */
namespace platform::testing {

double wallTime(int year) {
    return year * 31'557'600.0;
}

} // namespace platform::testing
