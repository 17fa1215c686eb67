// Halves a byte count; integer division drops the remainder, so 5 gives 2.
int servePage(int bytes) {
    return bytes / 2;
}
