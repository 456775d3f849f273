/*
 * Replaces the process with the window program in this executable's directory, passing the same
 * arguments with only argv[0] swapped.
 */
#include "app/cli/OpenWindow.h"

#include <cerrno>
#include <iostream>
#include <vector>

#include <unistd.h>

#include "app/cli/Messages.h"
#include "platform/FileSystem.h"

std::string WindowProgramPath()
{
    return ProgramDirectory() + "quillon-window";
}

int OpenWindow(int argc, char** argv)
{
    const std::string program = WindowProgramPath();
    std::vector<char*> arguments(argv, argv + argc);
    arguments[0] = const_cast<char*>(program.c_str());
    arguments.push_back(nullptr);
    execv(program.c_str(), arguments.data());
    // execv returns only on failure; errno is saved before output calls can change it.
    const int error = errno;
    std::cerr << Prefixed(Say(TMessage::CannotStartWindow, {program, SystemReason(error)})) << "\n";
    return 1;
}
