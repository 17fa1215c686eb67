// A layering probe: the build links every object of one subsystem with only what is below it.
int main() { return 0; }
