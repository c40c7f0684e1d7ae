// A library whose only content is its linked resources (and one export, so
// that it is a library worth loading).
extern "C" int ResourceLibVersion() {
    return 1;
}
