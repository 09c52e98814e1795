"""Sample build script: counts the lines of every source file."""
import pathlib

def count_lines(folder):
    total = 0
    for path in pathlib.Path(folder).rglob("*.cpp"):
        total += sum(1 for _ in path.open(encoding="utf-8"))
    return total

if __name__ == "__main__":
    print(count_lines("."))
