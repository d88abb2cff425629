#include "common/page_kit.h"
#include "common/sound_effects.h"
#include "common/types.h"
#include "lock/lock_state.h"
#include "lock/lock_texts.h"
#include "lock/veldrix.h"
#include "platform/platform.h"

namespace {

// "Monday 7 March 1994." from the date of today.
Text255 log_date(const Date& date) {
    Text255 line(lock_text::DAY_NAMES[date.weekday % 7]);
    line.append(" ");
    line.append(decimal(date.day));
    line.append(" ");
    line.append(lock_text::MONTH_NAMES[(date.month + 11) % 12]);
    line.append(" ");
    line.append(decimal(date.year));
    line.append(".");
    return line;
}

// 35 blanks, hh:mm:ss and one blank, from the time of this moment.
Text255 log_time_line() {
    TimeOfDay now = time_now();
    Text255 line(lock_text::TIME_INDENT);
    line.append(decimal(now.hour, 2));
    line.append(":");
    line.append(decimal(now.minute, 2));
    line.append(":");
    line.append(decimal(now.second, 2));
    line.append(" ");
    return line;
}

void write_warning_box(TextSpan middle) {
    g_lock.log_file.write_line(lock_text::WARNING_TOP);
    g_lock.log_file.write_line(middle);
    g_lock.log_file.write_line(lock_text::WARNING_BOTTOM);
}

}  // namespace

// The first run, or a deleted log: the splash, a new log with its header and the screen that
// says so. The header's last line takes the time at which the screen has been shown.
void log_new() {
    show_splash();
    screen_clear();
    Date today = date_today();
    set_fore(colour::white);
    set_back(colour::black);
    g_lock.log_file.create(LOG_FILE_NAME);
    g_lock.log_file.write_line(lock_text::LOG_RULE);
    for (const box_art::Row& row : lock_text::LOG_HEADER_ART) g_lock.log_file.write_line(row);
    g_lock.log_file.write_line(lock_text::LOG_RULE);
    g_lock.log_file.write_line(lock_text::LOG_NOT_FOUND);
    Text255 started(lock_text::LOG_STARTED_ON);
    started.append(log_date(today));
    g_lock.log_file.write_line(started);

    draw_lines(lock_text::NEW_LOG_LINES);
    set_fore(colour::black);
    beep();
    set_fore(colour::black);
    set_back(colour::black);
    clear_line_end();
    put_line();

    g_lock.log_file.write_line(log_time_line());
    g_lock.log_file.close();
    wait_ms(3000);
}

void log_access() {
    Date today = date_today();
    g_lock.log_file.open_append(LOG_FILE_NAME);
    g_lock.log_file.write_line(lock_text::LOG_RULE);
    Text255 line(lock_text::ACCESS_BY_KEY);
    line.push_back(g_lock.key_number);
    line.append(lock_text::ACCESS_ON);
    line.append(log_date(today));
    g_lock.log_file.write_line(line);
    g_lock.log_file.write_line(log_time_line());
    g_lock.log_file.close();
}

void log_correct() {
    g_lock.log_file.open_append(LOG_FILE_NAME);
    g_lock.log_file.write_line(lock_text::CORRECT_PASSWORD);
    g_lock.log_file.close();
}

// The record of a wrong password; what was typed never reaches the log.
void log_attempt() {
    set_fore(colour::black);
    Date today = date_today();
    g_lock.log_file.open_append(LOG_FILE_NAME);
    g_lock.log_file.write_line(lock_text::LOG_RULE);
    write_warning_box(lock_text::WARNING_ILLEGAL_ATTEMPT);
    Text255 date_line(lock_text::ATTEMPT_DATE_INDENT);
    date_line.append(log_date(today));
    g_lock.log_file.write_line(date_line);
    g_lock.log_file.write_line(log_time_line());
    Text255 key_line(lock_text::ATTEMPT_KEY);
    key_line.push_back(g_lock.key_number);
    key_line.append(lock_text::ATTEMPT_PASSWORD);
    g_lock.log_file.write_line(key_line);
    g_lock.log_file.close();
}

void log_config_missing() {
    g_lock.log_file.open_append(LOG_FILE_NAME);
    write_warning_box(lock_text::WARNING_NOT_FOUND);
    g_lock.log_file.close();
}
