// Gives 2 as soon as an argument follows the program name, otherwise 0.
int launch(int arguments) {
    return arguments > 1 ? 2 : 0;
}
