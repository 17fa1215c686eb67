// Passes the argument count to launch, declared by hand, and exits with its result.
int launch(int arguments);

int main(int argc, char**) {
    return launch(argc);
}
