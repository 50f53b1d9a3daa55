// jemalloc's settings for the programs that link it (the backend and the
// benchmarks), read once when the allocator starts; the environment variable
// MALLOC_CONF still overrides them.
//
// An anonymisation call allocates and frees many small strings. With the
// default per-thread cache sizes a thread often finds its cache of a size
// class full on free (or empty on allocation) and trades a batch of objects
// with the shared arena, under the arena's lock. Larger per-thread caches of
// the small size classes keep most of that traffic on the thread: fewer
// instructions per call and less meeting between the threads of parallel
// cases, at no measurable cost in resident memory.
extern "C" {
extern const char* malloc_conf;
const char* malloc_conf = "tcache_nslots_small_min:100,tcache_nslots_small_max:500";
}
