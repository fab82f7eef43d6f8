// Placeholder so the library has a source until the server lands.
namespace sim {
int placeholder() { return 0; }
}
