#pragma once

// The names of the app's cache folders and files, each spelled once here.
namespace QVCacheNames {

// The per-user response cache, in Documents of the app home. The start-up creates it.
inline constexpr const char *kCacheFolderName = "ZR_locate_cache_folder";

} // namespace QVCacheNames
