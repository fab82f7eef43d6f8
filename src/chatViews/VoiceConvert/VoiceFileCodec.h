#pragma once

// The chat's voice files: WAV recordings (8,000 Hz, 16-bit mono) to AMR-NB files of 12.2 kbit/s frames
// and back. Paths are zero-terminated byte strings in the file system's encoding.
//
// Both conversions write their output atomically and only when at least one frame came out: a
// conversion that yields nothing leaves no file at the destination (one that was there is removed),
// since callers take an existing output file for a finished conversion.

// Encodes the samples of a WAV file, read as `channels` channels of `bitsPerSample` bits (the file's
// own format fields are not used), into an AMR file. Returns the number of frames; 0 is failure.
int IM_EncodeWAVEFileToAMRFile(const char *wavPath, const char *amrPath, int channels, int bitsPerSample);
// Decodes an AMR file into a WAV file with a 48-byte header. Returns the number of frames; 0 is
// failure.
int IM_DecodeAMRFileToWAVEFile(const char *amrPath, const char *wavPath);
// 1 when the file opens and starts with "#!AMR" and a line feed, else 0.
int isAMRFile(const char *path);
// 1 when the file opens and starts with "ID3", else 0.
int isMP3File(const char *path);
