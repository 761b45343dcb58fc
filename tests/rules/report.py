"""The end the rule checks share."""


def report(faults, heading, ok):
    """Prints the faults under their heading and gives status 1, or says all is well and gives 0."""
    if faults:
        print(heading)
        for f in faults:
            print("  " + f)
        return 1
    print(ok)
    return 0
