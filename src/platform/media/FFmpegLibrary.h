#pragma once

// FFmpeg's libraries (libavformat, libavcodec, libavutil, libswscale and the hundred libraries they
// pull in) are opened on the first call of one of their functions, not when the program starts: most
// starts show the sign-in window long before any video plays. The functions the program calls are
// defined in FFmpegLibrary.cpp, each forwarding to the library's own; a call of a function not listed
// there fails to link, and is added there.
class FFmpegLibrary
{
public:
    enum Library { Util, Codec, Format, Scale };

    // The library's function of that name; the program stops with a message when the library cannot
    // be opened. Any thread.
    static void* symbol(Library library, const char* name);
    // Whether any of the libraries has been opened by this process (start-up tests and measurements).
    static bool isLoaded();
};
