/*
    SPDX-FileCopyrightText: 2026 Kelmo Users Qt developers
    SPDX-License-Identifier: LGPL-2.1-or-later
*/

/*
 * pamunixprobe: logs an account in through the system's own pam_unix.so,
 * as a login program would, and reports what the module said. Run inside
 * the tests' namespace, the module reads the fixture's /etc/passwd and
 * /etc/shadow.
 *
 *   pamunixprobe --user NAME [-- MODULE-ARGUMENT...]
 *
 * The password is standard input, every byte of it up to the end (none for
 * an empty password), so that it is in no argument list. The service file
 * is the probe's own, in a directory of its own: "auth required
 * pam_unix.so" and the arguments given, beside an empty "other", which
 * libpam reads for the types the service leaves out.
 *
 * Standard output, one event a line, with "\\", "\n" and other control
 * characters escaped:
 *
 *   conv STYLE TEXT      a message of the conversation (the prompt)
 *   log PRIORITY TEXT    pam_syslog(), which goes nowhere else
 *   delay USECONDS       the delay after a failure, which is not waited
 *   result CODE TEXT     pam_authenticate()'s return value
 *
 * Exit status 0 once "result" is printed, 2 for a usage error, 1 when PAM
 * could not even be started.
 */

#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif

#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <security/pam_appl.h>
#include <security/pam_ext.h>

/* Exported whatever the build's default visibility, so that the module's
 * calls bind to it before libpam's. */
#define INTERPOSE __attribute__((visibility("default")))

static char password[1024];
static size_t passwordLength;

static void printEscaped(const char *text)
{
    for (const unsigned char *c = (const unsigned char *)text; *c; ++c) {
        if (*c == '\\') {
            fputs("\\\\", stdout);
        } else if (*c == '\n') {
            fputs("\\n", stdout);
        } else if (*c < 0x20 || *c == 0x7f) {
            printf("\\x%02x", *c);
        } else {
            putchar(*c);
        }
    }
}

static void reportText(const char *event, const char *prefix, const char *text)
{
    printf("%s %s ", event, prefix);
    printEscaped(text ? text : "");
    putchar('\n');
    fflush(stdout);
}

/* The module's complaints, which would go to the host's syslog. */
INTERPOSE void pam_vsyslog(const pam_handle_t *pamh, int priority, const char *format, va_list arguments)
{
    (void)pamh;
    char *text = NULL;
    if (vasprintf(&text, format, arguments) < 0) {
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
        if (messages[i]->msg_style == PAM_PROMPT_ECHO_OFF) {
            (*responses)[i].resp = strdup(password);
        }
    }
    return PAM_SUCCESS;
}

/* Where libpam would sleep after a failure. */
static void noteDelay(int status, unsigned delay, void *data)
{
    (void)status;
    (void)data;
    printf("delay %u\n", delay);
    fflush(stdout);
}

static int usage(const char *problem)
{
    fprintf(stderr, "pamunixprobe: %s\nusage: pamunixprobe --user NAME [-- MODULE-ARGUMENT...]\n", problem);
    return 2;
}

static int readPassword(void)
{
    passwordLength = fread(password, 1, sizeof(password) - 1, stdin);
    password[passwordLength] = '\0';
    return !ferror(stdin) && feof(stdin) && strlen(password) == passwordLength;
}

static int writeServiceFile(char *directory, int argc, char **argv)
{
    if (!mkdtemp(directory)) {
        perror("pamunixprobe: mkdtemp");
        return 0;
    }
    char path[PATH_MAX];
    snprintf(path, sizeof(path), "%s/other", directory);
    FILE *other = fopen(path, "w");
    if (!other || fclose(other) != 0) {
        perror("pamunixprobe: other");
        return 0;
    }
    snprintf(path, sizeof(path), "%s/kelmo-unix-probe", directory);
    FILE *file = fopen(path, "w");
    if (!file) {
        perror("pamunixprobe: service file");
        return 0;
    }
    fputs("auth required pam_unix.so", file);
    for (int i = 0; i < argc; ++i) {
        fprintf(file, " %s", argv[i]);
    }
    fputc('\n', file);
    return fclose(file) == 0;
}

static void removeServiceFile(const char *directory)
{
    char path[PATH_MAX];
    snprintf(path, sizeof(path), "%s/kelmo-unix-probe", directory);
    unlink(path);
    snprintf(path, sizeof(path), "%s/other", directory);
    unlink(path);
    rmdir(directory);
}

int main(int argc, char **argv)
{
    const char *userName = NULL;
    int i = 1;
    for (; i < argc; ++i) {
        if (strcmp(argv[i], "--") == 0) {
            ++i;
            break;
        }
        if (strcmp(argv[i], "--user") != 0 || i + 1 >= argc) {
            return usage("unknown option, or one without its value");
        }
        userName = argv[++i];
    }
    if (!userName) {
        return usage("--user is missing");
    }
    if (!readPassword()) {
        return usage("the password on standard input is longer than 1023 bytes or holds a NUL");
    }

    const char *temporary = getenv("TMPDIR");
    char confDirectory[PATH_MAX];
    snprintf(confDirectory, sizeof(confDirectory), "%s/pamunixprobe-XXXXXX", temporary && *temporary ? temporary : "/tmp");
    if (!writeServiceFile(confDirectory, argc - i, argv + i)) {
        return 1;
    }

    const struct pam_conv conversation = {converse, NULL};
    pam_handle_t *handle = NULL;
    int status = pam_start_confdir("kelmo-unix-probe", userName, &conversation, confDirectory, &handle);
    if (status != PAM_SUCCESS) {
        fprintf(stderr, "pamunixprobe: pam_start_confdir: %s\n", pam_strerror(handle, status));
        removeServiceFile(confDirectory);
        return 1;
    }
    pam_set_item(handle, PAM_FAIL_DELAY, (const void *)noteDelay);

    status = pam_authenticate(handle, 0);
    char code[16];
    snprintf(code, sizeof(code), "%d", status);
    reportText("result", code, pam_strerror(handle, status));
    pam_end(handle, status);
    removeServiceFile(confDirectory);
    explicit_bzero(password, sizeof(password));
    return 0;
}
