/* Preloaded into a host: counts heap calls (malloc, calloc, realloc, free, posix_memalign,
 * aligned_alloc, memalign; operator new and delete end in these) and mutex calls
 * (pthread_mutex_lock, pthread_mutex_trylock) made on a thread while the host marks it as inside
 * a plug-in's process call. The host finds the functions below with dlsym:
 *   oxbloom_audio_span_begin / oxbloom_audio_span_end   around each process call, on its thread;
 *   oxbloom_audio_scene_check(name)                      after a scene, on any other thread.
 * Only calls with a frame of the plug-in's module on their stack count: the module whose file name
 * contains OXBLOOM_CHECKED_MODULE (every call counts without it), so the host's own work around
 * the call is left out. A scene passes with no heap call, and with only the mutex calls whose
 * caller is one of the functions in OXBLOOM_ALLOWED_LOCKS ("label=function|label=function",
 * matched against the first two symbolised frames above the lock call).
 * The check prints the stack of the first heap call and of each distinct mutex call, symbolised
 * by dladdr and, for frames without a dynamic symbol, by addr2line. Nothing is allocated while a
 * span is open: stacks go into fixed tables. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

extern void* __libc_malloc(size_t);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);
extern void __libc_free(void*);
extern void* __libc_memalign(size_t, size_t);

enum
{
    max_frames = 48,
    max_stacks = 32
};

struct stack
{
    void* frames[max_frames];
    int depth;
    unsigned long calls;
};

static __thread int in_span __attribute__((tls_model("initial-exec")));
static __thread int in_checker __attribute__((tls_model("initial-exec")));

static unsigned long heap_calls, mutex_calls;
static struct stack first_heap_call;
static const char* first_heap_call_name;
static int first_heap_call_taken;
static struct stack mutex_stacks[max_stacks];
static int mutex_stack_count;
static int mutex_stacks_lost;

static ElfW(Addr) module_start, module_end;

static int (*real_lock)(pthread_mutex_t*);
static int (*real_trylock)(pthread_mutex_t*);

__attribute__((constructor)) static void start(void)
{
    void* warm[4];
    real_lock = (int (*)(pthread_mutex_t*))dlsym(RTLD_NEXT, "pthread_mutex_lock");
    real_trylock = (int (*)(pthread_mutex_t*))dlsym(RTLD_NEXT, "pthread_mutex_trylock");
    backtrace(warm, 4); /* loads the unwinder now, not inside a span */
}

static void capture(struct stack* into)
{
    into->depth = backtrace(into->frames, max_frames);
}

/* Whether the plug-in's module has a frame on the stack (always, when no module is named). */
static int from_module(const struct stack* stack)
{
    if (getenv("OXBLOOM_CHECKED_MODULE") == NULL)
        return 1;
    for (int i = 0; i < stack->depth; ++i)
    {
        ElfW(Addr) address = (ElfW(Addr))stack->frames[i];
        if (address >= module_start && address < module_end)
            return 1;
    }
    return 0;
}

static void count_heap_call(const char* name)
{
    if (!in_span || in_checker)
        return;
    in_checker = 1;
    struct stack here;
    capture(&here);
    if (from_module(&here))
    {
        __atomic_add_fetch(&heap_calls, 1, __ATOMIC_RELAXED);
        if (!__atomic_exchange_n(&first_heap_call_taken, 1, __ATOMIC_ACQ_REL))
        {
            first_heap_call_name = name;
            first_heap_call = here;
        }
    }
    in_checker = 0;
}

static void count_mutex_call(void)
{
    if (!in_span || in_checker)
        return;
    in_checker = 1;
    struct stack here;
    capture(&here);
    if (!from_module(&here))
    {
        in_checker = 0;
        return;
    }
    __atomic_add_fetch(&mutex_calls, 1, __ATOMIC_RELAXED);
    int found = 0;
    for (int i = 0; i < mutex_stack_count && !found; ++i)
    {
        struct stack* known = &mutex_stacks[i];
        /* Frame 0 is this function's caller inside the checker; compare from the lock call on. */
        if (known->depth == here.depth
            && memcmp(known->frames + 1, here.frames + 1, sizeof(void*) * (size_t)(here.depth - 1))
                   == 0)
        {
            ++known->calls;
            found = 1;
        }
    }
    if (!found)
    {
        if (mutex_stack_count < max_stacks)
        {
            here.calls = 1;
            mutex_stacks[mutex_stack_count++] = here;
        }
        else
            ++mutex_stacks_lost;
    }
    in_checker = 0;
}

void* malloc(size_t size)
{
    count_heap_call("malloc");
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size)
{
    count_heap_call("calloc");
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, size_t size)
{
    count_heap_call("realloc");
    return __libc_realloc(pointer, size);
}

/* free(NULL) does nothing by definition and reaches no allocator: JUCE's HeapBlock destructor
 * makes that call for every buffer that refers to a host's memory. */
void free(void* pointer)
{
    if (pointer != NULL)
        count_heap_call("free");
    __libc_free(pointer);
}

int posix_memalign(void** result, size_t alignment, size_t size)
{
    count_heap_call("posix_memalign");
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
        return 22; /* EINVAL */
    void* memory = __libc_memalign(alignment, size);
    if (memory == NULL)
        return 12; /* ENOMEM */
    *result = memory;
    return 0;
}

void* aligned_alloc(size_t alignment, size_t size)
{
    count_heap_call("aligned_alloc");
    return __libc_memalign(alignment, size);
}

void* memalign(size_t alignment, size_t size)
{
    count_heap_call("memalign");
    return __libc_memalign(alignment, size);
}

int pthread_mutex_lock(pthread_mutex_t* mutex)
{
    count_mutex_call();
    if (real_lock == NULL)
        real_lock = (int (*)(pthread_mutex_t*))dlsym(RTLD_NEXT, "pthread_mutex_lock");
    return real_lock(mutex);
}

int pthread_mutex_trylock(pthread_mutex_t* mutex)
{
    count_mutex_call();
    if (real_trylock == NULL)
        real_trylock = (int (*)(pthread_mutex_t*))dlsym(RTLD_NEXT, "pthread_mutex_trylock");
    return real_trylock(mutex);
}

/* Finds the address range of the module named by OXBLOOM_CHECKED_MODULE. */
static int find_module(struct dl_phdr_info* info, size_t size, void* name)
{
    (void)size;
    if (info->dlpi_name == NULL || strstr(info->dlpi_name, (const char*)name) == NULL)
        return 0;
    ElfW(Addr) start = ~(ElfW(Addr))0, end = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i)
        if (info->dlpi_phdr[i].p_type == PT_LOAD)
        {
            ElfW(Addr) from = info->dlpi_addr + info->dlpi_phdr[i].p_vaddr;
            if (from < start)
                start = from;
            if (from + info->dlpi_phdr[i].p_memsz > end)
                end = from + info->dlpi_phdr[i].p_memsz;
        }
    module_start = start;
    module_end = end;
    return 1;
}

void oxbloom_audio_span_begin(void)
{
    const char* name = getenv("OXBLOOM_CHECKED_MODULE");
    if (name != NULL && module_end == 0)
    {
        in_checker = 1;
        dl_iterate_phdr(find_module, (void*)name);
        in_checker = 0;
    }
    in_span = 1;
}

void oxbloom_audio_span_end(void)
{
    in_span = 0;
}

enum
{
    cache_size = 1024
};
static struct
{
    void* address;
    char text[700];
} described[cache_size];
static int described_count;

static void look_up_frame(void* address, char* text, size_t size);

/* One frame as "function (module+offset)"; each address is looked up once. */
static void describe_frame(void* address, char* text, size_t size)
{
    for (int i = 0; i < described_count; ++i)
        if (described[i].address == address)
        {
            snprintf(text, size, "%s", described[i].text);
            return;
        }
    look_up_frame(address, text, size);
    if (described_count < cache_size)
    {
        described[described_count].address = address;
        snprintf(described[described_count++].text, sizeof described[0].text, "%s", text);
    }
}

static void look_up_frame(void* address, char* text, size_t size)
{
    Dl_info info;
    if (dladdr(address, &info) == 0 || info.dli_fname == NULL)
    {
        snprintf(text, size, "%p", address);
        return;
    }
    /* A return address points after its call; look up the call itself. */
    unsigned long offset = (unsigned long)((char*)address - (char*)info.dli_fbase) - 1;
    char function[512] = "";
    if (info.dli_sname != NULL)
        snprintf(function, sizeof function, "%s", info.dli_sname);

    /* A module stripped at build time has its symbols in OXBLOOM_SYMBOLS_DIR/NAME.debug. */
    char symbols[700];
    const char* name = strrchr(info.dli_fname, '/');
    const char* folder = getenv("OXBLOOM_SYMBOLS_DIR");
    snprintf(symbols, sizeof symbols, "%s/%s.debug", folder != NULL ? folder : "",
             name != NULL ? name + 1 : info.dli_fname);
    if (folder == NULL || access(symbols, R_OK) != 0)
        snprintf(symbols, sizeof symbols, "%s", info.dli_fname);

    char command[1600];
    snprintf(command, sizeof command, "addr2line -f -C -e '%s' 0x%lx 2>/dev/null", symbols, offset);
    FILE* pipe = popen(command, "r");
    if (pipe != NULL)
    {
        char line[512];
        if (fgets(line, sizeof line, pipe) != NULL && line[0] != '?')
        {
            line[strcspn(line, "\n")] = '\0';
            snprintf(function, sizeof function, "%s", line);
        }
        pclose(pipe);
    }
    if (function[0] == '\0')
        snprintf(function, sizeof function, "??");
    snprintf(text, size, "%s (%s+0x%lx)", function, info.dli_fname, offset);
}

/* Prints the stack from the caller of the counted function, the checker's own frames left out,
 * into `frames` as well; returns how many it printed. */
static int print_stack(const struct stack* stack, char frames[][700])
{
    Dl_info self, frame;
    dladdr((void*)&print_stack, &self);
    int shown = 0;
    for (int i = 0; i < stack->depth; ++i)
    {
        if (shown == 0 && dladdr(stack->frames[i], &frame) != 0
            && frame.dli_fbase == self.dli_fbase)
            continue;
        describe_frame(stack->frames[i], frames[shown], sizeof frames[shown]);
        fprintf(stderr, "      #%d %s\n", shown, frames[shown]);
        ++shown;
    }
    return shown;
}

/* The label of the allowed place that the lock's caller names or, failing that, its caller's
 * caller (when the lock is taken through another function of JUCE's); NULL if neither does. */
static const char* allowed_place(char frames[][700], int depth, char* label, size_t size)
{
    const char* allowed = getenv("OXBLOOM_ALLOWED_LOCKS");
    if (allowed == NULL)
        return NULL;
    for (int i = 0; i < depth && i < 2; ++i)
    {
        char list[1024];
        snprintf(list, sizeof list, "%s", allowed);
        char* state = NULL;
        for (char* entry = strtok_r(list, "|", &state); entry != NULL;
             entry = strtok_r(NULL, "|", &state))
        {
            char* place = strchr(entry, '=');
            if (place == NULL)
                continue;
            *place++ = '\0';
            if (strstr(frames[i], place) != NULL)
            {
                snprintf(label, size, "%s", entry);
                return label;
            }
        }
    }
    return NULL;
}

int oxbloom_audio_scene_check(const char* scene)
{
    static char frames[max_frames][700];
    int failed = 0;

    fprintf(stderr, "%s: %lu heap calls, %lu mutex calls\n", scene, heap_calls, mutex_calls);
    if (heap_calls > 0)
    {
        failed = 1;
        fprintf(stderr, "  FAILED: heap call on the audio thread, the first a call of %s from:\n",
                first_heap_call_name);
        print_stack(&first_heap_call, frames);
    }
    for (int i = 0; i < mutex_stack_count; ++i)
    {
        fprintf(stderr, "  %lu mutex calls from:\n", mutex_stacks[i].calls);
        const int depth = print_stack(&mutex_stacks[i], frames);
        char label[256];
        if (allowed_place(frames, depth, label, sizeof label) != NULL)
            fprintf(stderr, "    allowed: %s\n", label);
        else
        {
            failed = 1;
            fprintf(stderr, "    FAILED: a mutex call from no allowed place\n");
        }
    }
    if (mutex_stacks_lost > 0)
    {
        failed = 1;
        fprintf(stderr, "  FAILED: %d mutex calls from more places than the checker keeps\n",
                mutex_stacks_lost);
    }

    heap_calls = mutex_calls = 0;
    first_heap_call_taken = 0;
    mutex_stack_count = mutex_stacks_lost = 0;
    return failed;
}
