#pragma once

class Clock;
class DataPaths;
class DrawAppearance;
class MessageMeans;
class RandomSource;
class Settings;
struct Platform;

// What the windows of one run share. Every window gets it through its constructor.
struct AppContext
{
    const DataPaths &paths;
    const Settings &settings;
    RandomSource &random;
    const Clock &clock;
    MessageMeans &messages;
    Platform &platform;
    DrawAppearance &appearance;
};
