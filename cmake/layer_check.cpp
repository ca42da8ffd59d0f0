// Linked with one layer's whole archive: it builds only when that layer needs nothing above it.
int main() {
    return 0;
}
