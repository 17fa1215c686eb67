/*
 * Hands the arguments to TuftinProgram and returns its result as exit status.
 */
#include "app/TuftinProgram.h"

int main(int argc, char** argv) {
    return TuftinProgram::main(argc, argv);
}
