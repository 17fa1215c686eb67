// Exits with servePage's result; defining FENCE_CALLS_THE_TESTS adds a call that needs wallTime at
// link time.
int servePage(int bytes);

#ifdef FENCE_CALLS_THE_TESTS
namespace platform::testing {
double wallTime(int year);
}
#endif

int main(int argc, char**) {
#ifdef FENCE_CALLS_THE_TESTS
    if (platform::testing::wallTime(argc) < 0)
        return 1;
#endif
    return servePage(argc);
}
