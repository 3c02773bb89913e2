// The desktop runner: starts the engine and runs the hall.
#include <cstdio>

int main() {
    std::printf("hall_runner: engine not built yet\n");
    return 0;
}
