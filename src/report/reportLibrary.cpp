// Placeholder translation unit until this library's first window lands.
