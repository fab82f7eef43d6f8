#pragma once

namespace platform {

// Whether the client holds its connection to the instant-messaging service.
enum class ImConnectionState { Connected = 0, Disconnected = 1 };

} // namespace platform
