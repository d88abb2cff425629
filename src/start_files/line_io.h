// Reading and writing the start-up files byte by byte through fixed buffers.
#pragma once

#include <stdint.h>

#include "common/bounded_string.h"
#include "platform/platform.h"

// A file read byte by byte through its own buffer; Ctrl-Z or a failed read ends it.
class ByteReader {
  public:
    ByteReader() = default;
    ByteReader(const ByteReader&) = delete;
    ByteReader& operator=(const ByteReader&) = delete;
    ~ByteReader() { close(); }

    bool open(TextSpan name);
    // Afterwards the reader gives nothing until it is opened again.
    void close();
    // Forgets the file without closing it: for a new run of the program, when the reader lives
    // in static storage and DOS has closed what an earlier run, cut short, left open.
    void forget();
    int peek();  // the next byte, -1 at the end
    int next();
    // Whether `byte`, just taken with next(), ends a line as DOS reads its start-up files: a CR
    // (the LF after it is taken too) or a lone LF. Every line reader of the start-up files goes
    // through it, so that all of them count the same lines.
    bool ends_line(int byte);
    // One line: its first 255 bytes into `line`, `longer` when there were more; `ended` when a
    // line end (not the file's end) closed it. False at the end of the file.
    bool read_line(Text255& line, bool& longer, bool& ended);
    void skip_lines(int count);

  private:
    static constexpr int BLOCK_SIZE = 512;
    bool fill();

    uint8_t buffer_[BLOCK_SIZE] = {};
    int handle_ = no_file;
    int used_ = 0;
    int pos_ = 0;
    bool ended_ = true;
};

// A new file written through its own buffer, then flushed and closed.
class BlockWriter {
  public:
    explicit BlockWriter(TextSpan name);
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;
    ~BlockWriter();

    void put(uint8_t byte);
    void put(TextSpan text);
    void line(TextSpan text);  // the text, then CR LF
    // Writes out the rest, flushes and closes; false unless every byte reached the disk.
    bool finish();

  private:
    static constexpr int BLOCK_SIZE = 512;
    void flush();

    uint8_t block_[BLOCK_SIZE] = {};
    int handle_;
    int size_ = 0;
    bool ok_ = false;
};
