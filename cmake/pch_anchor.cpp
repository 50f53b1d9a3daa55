// Compiled only to produce the shared precompiled headers (see
// KestravaneBuildSpeed.cmake).
