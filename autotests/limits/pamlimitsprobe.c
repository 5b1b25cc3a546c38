/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

/*
 * pamlimitsprobe: opens a PAM session with the system's own pam_limits.so
 * and reports what the module asked for, without letting it change
 * anything. The module resolves its calls against this executable first
 * (it is linked with its symbols exported), so the definitions below answer
 * for the C library while a session is being opened: the process keeps its
 * limits, its priority, its root directory and its working directory, and
 * init's limits and nr_open come from fixture files.
 *
 *   pamlimitsprobe --user NAME [--proc DIR] [--rlimit ITEM=SOFT:HARD]...
 *                  [--priority N] [--sessions OWN:OTHER] [--module PATH]
 *                  [-- MODULE-ARGUMENT...]
 *
 *   --proc DIR          where /proc/... is read from ("DIR/1/limits",
 *                       "DIR/sys/fs/nr_open"); without it every /proc file
 *                       is missing
 *   --rlimit ITEM=S:H   the limits getrlimit() answers (numbers or
 *                       "unlimited"); items not given start at 0:unlimited
 *   --priority N        what getpriority() answers (default 0)
 *   --sessions OWN:OTHER  sessions already open, of the account itself and
 *                       of some other account, as utmp and systemd-logind
 *                       tell them (default 0:0)
 *
 * Standard output, one event a line, in the order they happen; texts last,
 * with "\\", "\n" and other control characters escaped:
 *
 *   setrlimit ITEM SOFT HARD
 *   setpriority N
 *   prctl OPTION ARG2
 *   chdir ok|fail PATH           chroot ok|fail PATH
 *   logins utmp|logind           the module counted sessions
 *   log PRIORITY TEXT            pam_syslog()
 *   conv STYLE TEXT              a message of the conversation
 *   result CODE TEXT             pam_open_session()'s return value
 *
 * Exit status 0 once "result" is printed, 2 for a usage error, 1 when PAM
 * could not even be started.
 */

#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif

#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utmp.h>

#include <security/pam_appl.h>
#include <security/pam_ext.h>

#define ITEM_COUNT 16

/* Each definition that stands in for the C library's, or libsystemd's, or
 * libpam's logging: in the dynamic symbol table whatever the build's
 * default visibility. */
#define INTERPOSE __attribute__((visibility("default")))

static const char *const itemNames[ITEM_COUNT] = {
    "cpu", "fsize", "data", "stack", "core", "rss", "nproc", "nofile",
    "memlock", "as", "locks", "sigpending", "msgqueue", "nice", "rtprio", "rttime",
};

/* Only while the module runs: before and after, every call goes to the
 * kernel or the C library as usual (a sanitizer runtime sets limits of its
 * own before main()). */
static int armed;

static struct rlimit startLimits[ITEM_COUNT];
static int startPriority;
static const char *procDirectory;
static const char *userName;
static int ownSessions;
static int otherSessions;
static const char *const otherUser = "kelmo-probe-other";

/* --- reporting ---------------------------------------------------------- */

static void printEscaped(const char *text)
{
    for (const unsigned char *c = (const unsigned char *)text; *c; ++c) {
        if (*c == '\\') {
            fputs("\\\\", stdout);
        } else if (*c == '\n') {
            fputs("\\n", stdout);
        } else if (*c == '\r') {
            fputs("\\r", stdout);
        } else if (*c == '\t') {
            fputs("\\t", stdout);
        } else if (*c < 0x20 || *c == 0x7f) {
            printf("\\x%02x", *c);
        } else {
            putchar(*c);
        }
    }
}

static void reportText(const char *event, const char *prefix, const char *text)
{
    fputs(event, stdout);
    putchar(' ');
    if (prefix) {
        fputs(prefix, stdout);
        putchar(' ');
    }
    printEscaped(text ? text : "");
    putchar('\n');
    fflush(stdout);
}

static void printLimit(rlim_t value)
{
    if (value == RLIM_INFINITY) {
        fputs("unlimited", stdout);
    } else {
        printf("%llu", (unsigned long long)value);
    }
}

/* --- what the module calls ---------------------------------------------- */

static int fakeGetrlimit(int resource, struct rlimit *limit)
{
    if (resource < 0 || resource >= ITEM_COUNT) {
        errno = EINVAL;
        return -1;
    }
    *limit = startLimits[resource];
    return 0;
}

static int fakeSetrlimit(int resource, const struct rlimit *limit)
{
    if (resource < 0 || resource >= ITEM_COUNT) {
        errno = EINVAL;
        return -1;
    }
    fputs("setrlimit ", stdout);
    fputs(itemNames[resource], stdout);
    putchar(' ');
    printLimit(limit->rlim_cur);
    putchar(' ');
    printLimit(limit->rlim_max);
    putchar('\n');
    fflush(stdout);
    return 0;
}

static long kernelLimits(int resource, const struct rlimit *newLimit, struct rlimit *oldLimit)
{
    return syscall(SYS_prlimit64, 0, resource, newLimit, oldLimit);
}

INTERPOSE int getrlimit(__rlimit_resource_t resource, struct rlimit *limit)
{
    if (!armed) {
        return (int)kernelLimits((int)resource, NULL, limit);
    }
    return fakeGetrlimit((int)resource, limit);
}

INTERPOSE int getrlimit64(__rlimit_resource_t resource, struct rlimit64 *limit)
{
    return getrlimit(resource, (struct rlimit *)limit);
}

INTERPOSE int setrlimit(__rlimit_resource_t resource, const struct rlimit *limit)
{
    if (!armed) {
        return (int)kernelLimits((int)resource, limit, NULL);
    }
    return fakeSetrlimit((int)resource, limit);
}

INTERPOSE int setrlimit64(__rlimit_resource_t resource, const struct rlimit64 *limit)
{
    return setrlimit(resource, (const struct rlimit *)limit);
}

INTERPOSE int prlimit(pid_t pid, __rlimit_resource_t resource, const struct rlimit *newLimit, struct rlimit *oldLimit)
{
    if (!armed || (pid != 0 && pid != getpid())) {
        return (int)syscall(SYS_prlimit64, pid, resource, newLimit, oldLimit);
    }
    if (oldLimit && fakeGetrlimit((int)resource, oldLimit) != 0) {
        return -1;
    }
    return newLimit ? fakeSetrlimit((int)resource, newLimit) : 0;
}

INTERPOSE int prlimit64(pid_t pid, __rlimit_resource_t resource, const struct rlimit64 *newLimit, struct rlimit64 *oldLimit)
{
    return prlimit(pid, resource, (const struct rlimit *)newLimit, (struct rlimit *)oldLimit);
}

INTERPOSE int getpriority(__priority_which_t which, id_t who)
{
    if (!armed) {
        /* The kernel answers 20 minus the nice value, never negative. */
        const long raw = syscall(SYS_getpriority, which, who);
        return raw < 0 ? -1 : 20 - (int)raw;
    }
    return startPriority;
}

INTERPOSE int setpriority(__priority_which_t which, id_t who, int priority)
{
    if (!armed) {
        return (int)syscall(SYS_setpriority, which, who, priority);
    }
    printf("setpriority %d\n", priority);
    fflush(stdout);
    return 0;
}

INTERPOSE int prctl(int option, ...)
{
    va_list arguments;
    va_start(arguments, option);
    const unsigned long arg2 = va_arg(arguments, unsigned long);
    const unsigned long arg3 = va_arg(arguments, unsigned long);
    const unsigned long arg4 = va_arg(arguments, unsigned long);
    const unsigned long arg5 = va_arg(arguments, unsigned long);
    va_end(arguments);
    if (!armed) {
        return (int)syscall(SYS_prctl, option, arg2, arg3, arg4, arg5);
    }
    printf("prctl %d %lu\n", option, arg2);
    fflush(stdout);
    return 0;
}

/* chdir() and chroot() succeed where the real ones would find a directory,
 * and fail as they would where there is none, without going anywhere. */
static int pretendToEnter(const char *event, const char *path)
{
    struct stat status;
    int result = 0;
    if (stat(path, &status) != 0) {
        result = -1;
    } else if (!S_ISDIR(status.st_mode)) {
        errno = ENOTDIR;
        result = -1;
    }
    const int savedErrno = errno;
    reportText(event, result == 0 ? "ok" : "fail", path);
    errno = savedErrno;
    return result;
}

INTERPOSE int chdir(const char *path)
{
    if (!armed) {
        return (int)syscall(SYS_chdir, path);
    }
    return pretendToEnter("chdir", path);
}

INTERPOSE int chroot(const char *path)
{
    if (!armed) {
        return (int)syscall(SYS_chroot, path);
    }
    return pretendToEnter("chroot", path);
}

/* /proc/... from the fixture directory; every other file as it is. */
static FILE *openFile(const char *symbol, const char *path, const char *mode)
{
    FILE *(*realOpen)(const char *, const char *) = (FILE * (*)(const char *, const char *)) dlsym(RTLD_NEXT, symbol);
    if (!realOpen) {
        errno = ENOSYS;
        return NULL;
    }
    if (!armed || strncmp(path, "/proc/", 6) != 0) {
        return realOpen(path, mode);
    }
    if (!procDirectory) {
        errno = ENOENT;
        return NULL;
    }
    char redirected[PATH_MAX];
    if (snprintf(redirected, sizeof(redirected), "%s/%s", procDirectory, path + 6) >= (int)sizeof(redirected)) {
        errno = ENAMETOOLONG;
        return NULL;
    }
    return realOpen(redirected, mode);
}

INTERPOSE FILE *fopen(const char *path, const char *mode)
{
    return openFile("fopen", path, mode);
}

INTERPOSE FILE *fopen64(const char *path, const char *mode)
{
    return openFile("fopen64", path, mode);
}

/* utmp: the sessions of --sessions, every one of a live process (this one). */
static int utmpNext;
static struct utmp utmpEntry;

INTERPOSE void setutent(void)
{
    if (armed) {
        puts("logins utmp");
        fflush(stdout);
    }
    utmpNext = 0;
}

INTERPOSE struct utmp *getutent(void)
{
    if (!armed || utmpNext >= ownSessions + otherSessions) {
        return NULL;
    }
    memset(&utmpEntry, 0, sizeof(utmpEntry));
    utmpEntry.ut_type = USER_PROCESS;
    utmpEntry.ut_pid = getpid();
    strncpy(utmpEntry.ut_user, utmpNext < ownSessions ? userName : otherUser, sizeof(utmpEntry.ut_user));
    snprintf(utmpEntry.ut_line, sizeof(utmpEntry.ut_line), "pts/%d", utmpNext);
    ++utmpNext;
    return &utmpEntry;
}

INTERPOSE void endutent(void)
{
    utmpNext = 0;
}

/* The last list handed to the module. Debian 13's module frees it only when
 * it counts the account's own sessions, not for maxsyslogins nor after it
 * turns down a limit of 1; held here (volatile, so that the store stays),
 * the list is no leak of the probe's. */
static char **volatile handedOutSessions;

/* systemd-logind: the same sessions, named "1", "2", ... in order. */
INTERPOSE int sd_get_sessions(char ***sessions)
{
    const int count = ownSessions + otherSessions;
    puts("logins logind");
    fflush(stdout);
    if (!sessions) {
        return count;
    }
    *sessions = NULL;
    if (count == 0) {
        return 0;
    }
    *sessions = calloc((size_t)count + 1, sizeof(char *));
    if (!*sessions) {
        return -ENOMEM;
    }
    handedOutSessions = *sessions;
    for (int i = 0; i < count; ++i) {
        if (asprintf(&(*sessions)[i], "%d", i + 1) < 0) {
            return -ENOMEM;
        }
    }
    return count;
}

static int sessionNumber(const char *session)
{
    char *end = NULL;
    const long number = strtol(session, &end, 10);
    if (!*session || *end || number < 1 || number > ownSessions + otherSessions) {
        return -1;
    }
    return (int)number;
}

INTERPOSE int sd_session_get_class(const char *session, char **sessionClass)
{
    if (sessionNumber(session) < 0) {
        return -ENXIO;
    }
    *sessionClass = strdup("user");
    return *sessionClass ? 0 : -ENOMEM;
}

INTERPOSE int sd_session_get_username(const char *session, char **user)
{
    const int number = sessionNumber(session);
    if (number < 0) {
        return -ENXIO;
    }
    *user = strdup(number <= ownSessions ? userName : otherUser);
    return *user ? 0 : -ENOMEM;
}

INTERPOSE int sd_session_get_uid(const char *session, uid_t *uid)
{
    (void)session;
    (void)uid;
    return -ENODATA;
}

/* The module's complaints, which would go to syslog. */
INTERPOSE void pam_vsyslog(const pam_handle_t *pamh, int priority, const char *format, va_list arguments)
{
    (void)pamh;
    char *text = NULL;
    /* Debian 12's module names the failed drop-in here after globfree()
     * has freed its name: the format alone, so as not to read freed
     * memory (which a sanitizer would stop the probe for). */
    const int namesFreedFile = strncmp(format, "error parsing the configuration file", 36) == 0;
    if (namesFreedFile || vasprintf(&text, format, arguments) < 0) {
        text = NULL;
    }
    char level[16];
    snprintf(level, sizeof(level), "%d", priority);
    reportText("log", level, text ? text : format);
    free(text);
}

INTERPOSE void pam_syslog(const pam_handle_t *pamh, int priority, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    pam_vsyslog(pamh, priority, format, arguments);
    va_end(arguments);
}

/* --- the session -------------------------------------------------------- */

/* The module finds its symbols through the global scope, which starts with
 * this executable: if that scope gave anything but our definitions, the
 * module would change this process's real limits, or shut it in a chroot. */
static int interposed(void)
{
    static const struct {
        const char *name;
        void *ours;
    } symbols[] = {
        {"getrlimit", (void *)getrlimit}, {"getrlimit64", (void *)getrlimit64}, {"setrlimit", (void *)setrlimit},
        {"setrlimit64", (void *)setrlimit64}, {"prlimit", (void *)prlimit}, {"prlimit64", (void *)prlimit64},
        {"getpriority", (void *)getpriority}, {"setpriority", (void *)setpriority}, {"prctl", (void *)prctl},
        {"chdir", (void *)chdir}, {"chroot", (void *)chroot}, {"fopen", (void *)fopen},
        {"fopen64", (void *)fopen64}, {"setutent", (void *)setutent}, {"getutent", (void *)getutent},
        {"endutent", (void *)endutent}, {"sd_get_sessions", (void *)sd_get_sessions}, {"sd_session_get_class", (void *)sd_session_get_class},
        {"sd_session_get_username", (void *)sd_session_get_username}, {"pam_syslog", (void *)pam_syslog},
        {"pam_vsyslog", (void *)pam_vsyslog},
    };
    for (size_t i = 0; i < sizeof(symbols) / sizeof(symbols[0]); ++i) {
        if (dlsym(RTLD_DEFAULT, symbols[i].name) != symbols[i].ours) {
            fprintf(stderr, "pamlimitsprobe: %s is not this program's own: link it with its symbols exported\n", symbols[i].name);
            return 0;
        }
    }
    return 1;
}

static int converse(int count, const struct pam_message **messages, struct pam_response **responses, void *data)
{
    (void)data;
    *responses = calloc((size_t)count, sizeof(struct pam_response));
    if (!*responses) {
        return PAM_BUF_ERR;
    }
    for (int i = 0; i < count; ++i) {
        char style[16];
        snprintf(style, sizeof(style), "%d", messages[i]->msg_style);
        reportText("conv", style, messages[i]->msg);
    }
    return PAM_SUCCESS;
}

static int parseLimit(const char *text, rlim_t *value)
{
    if (strcmp(text, "unlimited") == 0) {
        *value = RLIM_INFINITY;
        return 1;
    }
    char *end = NULL;
    errno = 0;
    const unsigned long long number = strtoull(text, &end, 10);
    if (end == text || *end || errno) {
        return 0;
    }
    *value = (rlim_t)number;
    return 1;
}

static int parseRlimitOption(char *option)
{
    char *equals = strchr(option, '=');
    char *colon = equals ? strchr(equals, ':') : NULL;
    if (!colon) {
        return 0;
    }
    *equals = '\0';
    *colon = '\0';
    for (int i = 0; i < ITEM_COUNT; ++i) {
        if (strcmp(option, itemNames[i]) == 0) {
            return parseLimit(equals + 1, &startLimits[i].rlim_cur) && parseLimit(colon + 1, &startLimits[i].rlim_max);
        }
    }
    return 0;
}

static int usage(const char *problem)
{
    fprintf(stderr, "pamlimitsprobe: %s\n", problem);
    fprintf(stderr,
            "usage: pamlimitsprobe --user NAME [--proc DIR] [--rlimit ITEM=SOFT:HARD]... [--priority N]\n"
            "                      [--sessions OWN:OTHER] [--module PATH] [-- MODULE-ARGUMENT...]\n");
    return 2;
}

/* A service file of our own in a directory of our own: /etc/pam.d is
 * neither read nor written. */
static int writeServiceFile(char *directory, const char *module, int argc, char **argv)
{
    if (!mkdtemp(directory)) {
        perror("pamlimitsprobe: mkdtemp");
        return 0;
    }
    char path[PATH_MAX];
    snprintf(path, sizeof(path), "%s/kelmo-limits-probe", directory);
    FILE *file = fopen(path, "w");
    if (!file) {
        perror("pamlimitsprobe: service file");
        return 0;
    }
    fprintf(file, "session required %s", module);
    for (int i = 0; i < argc; ++i) {
        fprintf(file, " %s", argv[i]);
    }
    fputc('\n', file);
    return fclose(file) == 0;
}

static void removeServiceFile(const char *directory)
{
    char path[PATH_MAX];
    snprintf(path, sizeof(path), "%s/kelmo-limits-probe", directory);
    unlink(path);
    rmdir(directory);
}

int main(int argc, char **argv)
{
    const char *module = "pam_limits.so";
    for (int i = 0; i < ITEM_COUNT; ++i) {
        startLimits[i].rlim_cur = 0;
        startLimits[i].rlim_max = RLIM_INFINITY;
    }

    int i = 1;
    for (; i < argc; ++i) {
        const char *option = argv[i];
        if (strcmp(option, "--") == 0) {
            ++i;
            break;
        }
        if (i + 1 >= argc) {
            return usage("an option without its value");
        }
        char *value = argv[++i];
        if (strcmp(option, "--user") == 0) {
            userName = value;
        } else if (strcmp(option, "--proc") == 0) {
            procDirectory = value;
        } else if (strcmp(option, "--module") == 0) {
            module = value;
        } else if (strcmp(option, "--priority") == 0) {
            startPriority = atoi(value);
        } else if (strcmp(option, "--sessions") == 0) {
            if (sscanf(value, "%d:%d", &ownSessions, &otherSessions) != 2 || ownSessions < 0 || otherSessions < 0) {
                return usage("--sessions takes OWN:OTHER");
            }
        } else if (strcmp(option, "--rlimit") == 0) {
            if (!parseRlimitOption(value)) {
                return usage("--rlimit takes ITEM=SOFT:HARD");
            }
        } else {
            return usage("unknown option");
        }
    }
    if (!userName) {
        return usage("--user is missing");
    }
    if (!interposed()) {
        return 1;
    }

    const char *temporary = getenv("TMPDIR");
    char confDirectory[PATH_MAX];
    snprintf(confDirectory, sizeof(confDirectory), "%s/pamlimitsprobe-XXXXXX", temporary && *temporary ? temporary : "/tmp");
    if (!writeServiceFile(confDirectory, module, argc - i, argv + i)) {
        return 1;
    }

    const struct pam_conv conversation = {converse, NULL};
    pam_handle_t *handle = NULL;
    int status = pam_start_confdir("kelmo-limits-probe", userName, &conversation, confDirectory, &handle);
    if (status != PAM_SUCCESS) {
        fprintf(stderr, "pamlimitsprobe: pam_start_confdir: %s\n", pam_strerror(handle, status));
        removeServiceFile(confDirectory);
        return 1;
    }

    armed = 1;
    status = pam_open_session(handle, 0);
    armed = 0;

    char code[16];
    snprintf(code, sizeof(code), "%d", status);
    reportText("result", code, pam_strerror(handle, status));
    pam_end(handle, status);
    removeServiceFile(confDirectory);
    return 0;
}
