add_library(tuftin_app_lib STATIC Launch.cpp)
add_executable(tuftin program/main.cpp)
target_link_libraries(tuftin PRIVATE tuftin_app_lib)
