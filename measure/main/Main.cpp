// The program's entry point. The start-up and shut-down of its services belong to the
// application object; until it exists the program starts and ends at once.
int main()
{
    return 0;
}
