/*
 * Tests the panic recorder. panic::record formats a header of the form "thread '<name>'
 * <message>", returns it, and appends it to a log file followed by a backtrace. When the file
 * cannot be opened or written, it prints a one-line warning on standard error. panic::install
 * routes an uncaught exception through the same recorder and ends the process with exit code 101.
 * The thread name comes from panic::set_thread_name, and an empty name is logged as '<unnamed>'.
 */
#include "shell/panic.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <thread>

#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace corvalith {
namespace {

TEST(PanicRecorder, AppendsOneFramedRecordPerPanic) {
    testing::TempDir dir;
    const auto log = dir.path() / "panics.log";
    panic::set_thread_name("main");
    EXPECT_EQ(panic::record("panicked at 'first'", log), "thread 'main' panicked at 'first'");
    // Setting an empty name makes the next record use the '<unnamed>' placeholder.
    panic::set_thread_name("");
    panic::record("panicked at 'second'", log);
    const std::string text = testing::read_file(log);
    // The first record starts at offset 0 with its header, and the header is followed by a space,
    // a newline and a space before the backtrace.
    ASSERT_EQ(text.rfind("thread 'main' panicked at 'first' \n ", 0), 0u) << text;
    auto second = text.find("thread '<unnamed>' panicked at 'second' \n ");
    ASSERT_NE(second, std::string::npos) << text;
    // The second header starts right after a newline, so records are separated by line breaks.
    EXPECT_EQ(text[second - 1], '\n');
    EXPECT_EQ(text.back(), '\n');
    // The first header plus its separator is 36 bytes, so a second record starting past byte 40
    // shows that backtrace text came between the two records.
    EXPECT_GT(second, 40u) << "a backtrace follows the first message";
}

TEST(PanicRecorder, WarnsOnStandardErrorWhenTheFileCannotBeOpened) {
    ::testing::internal::CaptureStderr();
    // The warning names only panics.log, not the full path, and adds the system's error text.
    panic::record("panicked at 'x'", "/nonexistent-folder/panics.log");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Warning: Could not open panics.log: No such file or directory\n");
}

TEST(PanicRecorder, WarnsWhenTheRecordCannotBeWritten) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    ::testing::internal::CaptureStderr();
    // /dev/full can be opened, but every write to it fails with "No space left on device", so this
    // checks the write-failure path on its own.
    panic::record("panicked at 'x'", "/dev/full");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Warning: Could not write to panics.log: No space left on device\n");
}

TEST(PanicRecorder, AnUncaughtExceptionIsRecordedAndEndsTheProcess) {
    testing::TempDir dir;
    // EXPECT_EXIT runs the block in a child process, so the folder change and the installed
    // handler do not affect the other tests.
    EXPECT_EXIT(
        {
            std::filesystem::current_path(dir.path());
            panic::install();
            // An exception leaving a thread's function goes straight to std::terminate.
            std::thread([] { throw std::runtime_error("broken invariant"); }).join();
        },
        ::testing::ExitedWithCode(101), "");
    // The child wrote panics.log into the temporary folder it switched to, and the parent reads it
    // there after the child exits.
    const std::string text = testing::read_file(dir.path() / "panics.log");
    EXPECT_EQ(text.rfind("thread '<unnamed>' panicked at 'broken invariant'", 0), 0u) << text;
}

}  // namespace
}  // namespace corvalith
