// The one source of the target that owns the tests' precompiled header (GoogleTest's header,
// cmake/KwTesting.cmake): compiling it makes the header, which every test executable reuses.
