SELECT /* c */ a -- d
 FROM t