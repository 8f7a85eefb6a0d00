#pragma once

#include <stdexcept>

namespace platform {

// Base of every failure the platform raises; what() is the text shown to the user.
class EPlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A registry value exists but cannot be read as asked ("Invalid data type for '%s'").
class ERegistryException : public EPlatformError {
public:
    using EPlatformError::EPlatformError;
};

// A file cannot be opened for reading ("Cannot open file %s").
class EFOpenError : public EPlatformError {
public:
    using EPlatformError::EPlatformError;
};

// A file cannot be created or replaced ("Cannot create file %s").
class EFCreateError : public EPlatformError {
public:
    using EPlatformError::EPlatformError;
};

// A write could not be completed ("Stream write error").
class EWriteError : public EPlatformError {
public:
    using EPlatformError::EPlatformError;
};

// A file's text is stored in a way it cannot be read in ("Cannot read UTF-16 big-endian file %s", "Cannot
// read file %s: its UTF-16 text is cut short").
class EEncodingError : public EPlatformError {
public:
    using EPlatformError::EPlatformError;
};

} // namespace platform
