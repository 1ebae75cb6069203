// dealgen: generates, checks and solves the shipped deal sets.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "commands.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return tallowby::dealgen::run(args, std::cout, std::cerr);
}
