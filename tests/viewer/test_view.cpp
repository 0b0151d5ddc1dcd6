#include <QtTest>
int main() { }
