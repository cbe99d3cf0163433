#pragma once

#include <sys/types.h>

// CPU time and memory of this process, one of its threads or a child process, as the kernel counts them.
class MediaBenchCpu
{
public:
    static double processSeconds();   // user + system time of this process so far
    static double threadSeconds();    // of the calling thread
    static double rssMb();            // resident set size now
    // user + system time of another process from /proc/<pid>/stat; negative once it is gone.
    static double processSeconds(pid_t pid);
};
