#include <cstdio>

int main() {
    std::puts("Brindlemoor: no window yet");
    return 0;
}
