/* A keyboard for Weston's headless compositor, which has no input device of its own: a
 * Weston module (weston --modules=PATH) that adds a seat with a keyboard and presses the
 * keys a test writes into the FIFO named by TRASVELO_WESTON_KEYS, one "CODE STATE" line each
 * (a Linux key code, as <linux/input-event-codes.h> numbers them; 1 pressed, 0 released).
 * Weston hands each key to the window it gives the keyboard focus to, through the Wayland
 * protocol, as it hands on a real keyboard's: the keymap, the modifiers and the focus are
 * Weston's own. Weston's own tests give its headless compositor a seat the same way. */
#include <libweston/libweston.h>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <wayland-server.h>

/* libweston 10 exports these for the modules that bring input (its backends), from a
 * header it does not install; their declarations as libweston 10.0 gives them. */
void weston_seat_init(struct weston_seat* seat, struct weston_compositor* compositor,
                      const char* seat_name);
int weston_seat_init_keyboard(struct weston_seat* seat, struct xkb_keymap* keymap);
void weston_seat_release(struct weston_seat* seat);
void notify_key(struct weston_seat* seat, const struct timespec* time, uint32_t key,
                enum wl_keyboard_key_state state, enum weston_key_state_update update_state);

struct test_keyboard {
    struct weston_seat seat;
    struct wl_event_source* source;
    struct wl_listener compositor_destroyed;
    int fifo;
    char line[64];
    size_t used;
};

static void press_line(struct test_keyboard* keyboard) {
    unsigned int code = 0, pressed = 0;
    struct timespec now;

    keyboard->line[keyboard->used] = '\0';
    keyboard->used = 0;
    if (sscanf(keyboard->line, "%u %u", &code, &pressed) != 2) {
        weston_log("trasvelo keys: not a key: %s\n", keyboard->line);
        return;
    }
    weston_compositor_get_time(&now);
    notify_key(&keyboard->seat, &now, code,
               pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED,
               STATE_UPDATE_AUTOMATIC);
}

static int fifo_readable(int fd, uint32_t mask, void* data) {
    struct test_keyboard* keyboard = data;
    char buffer[256];
    ssize_t count = read(fd, buffer, sizeof buffer);

    (void)mask;
    for (ssize_t i = 0; i < count; ++i) {
        if (buffer[i] == '\n')
            press_line(keyboard);
        else if (keyboard->used + 1 < sizeof keyboard->line)
            keyboard->line[keyboard->used++] = buffer[i];
    }
    return 0;
}

static void compositor_destroyed(struct wl_listener* listener, void* data) {
    struct test_keyboard* keyboard = wl_container_of(listener, keyboard, compositor_destroyed);

    (void)data;
    wl_event_source_remove(keyboard->source);
    close(keyboard->fifo);
    weston_seat_release(&keyboard->seat);
    free(keyboard);
}

WL_EXPORT int wet_module_init(struct weston_compositor* compositor, int* argc, char* argv[]) {
    const char* path = getenv("TRASVELO_WESTON_KEYS");
    struct test_keyboard* keyboard;
    int fifo;

    (void)argc;
    (void)argv;
    if (!path || !*path) {
        weston_log("trasvelo keys: TRASVELO_WESTON_KEYS names no FIFO\n");
        return -1;
    }
    /* Open for writing too, so that the FIFO never reads as ended between two writers. */
    fifo = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fifo < 0) {
        weston_log("trasvelo keys: %s: %s\n", path, strerror(errno));
        return -1;
    }
    keyboard = calloc(1, sizeof *keyboard);
    if (!keyboard) {
        close(fifo);
        return -1;
    }
    keyboard->fifo = fifo;
    weston_seat_init(&keyboard->seat, compositor, "trasvelo-keys");
    if (weston_seat_init_keyboard(&keyboard->seat, NULL) < 0) {
        weston_seat_release(&keyboard->seat);
        close(fifo);
        free(keyboard);
        return -1;
    }
    keyboard->source = wl_event_loop_add_fd(wl_display_get_event_loop(compositor->wl_display), fifo,
                                            WL_EVENT_READABLE, fifo_readable, keyboard);
    keyboard->compositor_destroyed.notify = compositor_destroyed;
    wl_signal_add(&compositor->destroy_signal, &keyboard->compositor_destroyed);
    return 0;
}
