add_library(tuftin_platform_testing STATIC WallTime.cpp)
