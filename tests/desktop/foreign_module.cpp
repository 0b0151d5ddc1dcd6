// A library that is no module of the program's but exports the fixture
// module's entry name, handing out something else.
extern "C" const char *tavrel_fixture_module()
{
    return "a library of someone else's, with an entry of the same name";
}
