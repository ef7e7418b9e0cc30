// Test helper: the runtime's own serializer on the other side of the cloud payload.
//   write <pairs.txt> <out.bin>  serialises the pairs (lines "key<TAB>L|I<TAB>value") as Dictionary<string, object>
//   read <in.bin> <pairs.txt>    deserialises and writes the pairs in the same form; exit 2 on failure
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

static class NrbfMonoHelper {
    static int Main(string[] args) {
        if (args.Length != 3) {
            Console.Error.WriteLine("usage: write <pairs> <out> | read <in> <pairs>");
            return 1;
        }
        if (args[0] == "write") {
            var dictionary = new Dictionary<string, object>();
            foreach (string line in File.ReadAllLines(args[1], new UTF8Encoding(false))) {
                if (line.Length == 0) {
                    continue;
                }
                string[] parts = line.Split('\t');
                if (parts[1] == "L") {
                    dictionary.Add(parts[0], long.Parse(parts[2]));
                } else {
                    dictionary.Add(parts[0], int.Parse(parts[2]));
                }
            }
            using (var stream = new MemoryStream()) {
                new BinaryFormatter().Serialize(stream, dictionary);
                File.WriteAllBytes(args[2], stream.ToArray());
            }
            return 0;
        }
        if (args[0] == "read") {
            object root;
            try {
                using (var stream = new MemoryStream(File.ReadAllBytes(args[1]))) {
                    root = new BinaryFormatter().Deserialize(stream);
                }
            } catch (Exception e) {
                Console.Error.WriteLine(e.GetType().Name + ": " + e.Message);
                return 2;
            }
            var dictionary = root as Dictionary<string, object>;
            if (dictionary == null) {
                Console.Error.WriteLine("root is " + (root == null ? "null" : root.GetType().FullName));
                return 2;
            }
            var text = new StringBuilder();
            foreach (KeyValuePair<string, object> pair in dictionary) {
                string kind = pair.Value is long ? "L" : pair.Value is int ? "I" : "?";
                text.Append(pair.Key).Append('\t').Append(kind).Append('\t').Append(pair.Value).Append('\n');
            }
            File.WriteAllText(args[2], text.ToString(), new UTF8Encoding(false));
            return 0;
        }
        Console.Error.WriteLine("unknown command " + args[0]);
        return 1;
    }
}
