#pragma once

namespace support {

// What every test main does before it makes its application object: offscreen unless told
// otherwise, the testing flag, a fixed zone for tests that read local days.
void prepareTestProcess();
// What it does after: names the application, turns every unexpected Qt warning into a test failure
// and runs the tests.
int runAllTests();

} // namespace support
