-- The first queries: every table whole, column lists, literals, WHERE with
-- comparisons, AND/OR/NOT and IS NULL on each kind of column, parameters,
-- CAST, and the errors of unknown names. The data is docgen's at seed 1.
--
-- Where SQLite answers otherwise than standard SQL, write a @departure.
-- Known ones: column affinity (a TEXT column compared with a number compares
-- text); no DATE/TIME/TIMESTAMP literals or ODBC escapes (cells hold ISO
-- text); CAST ignores a VARCHAR length and gives TIMESTAMP numeric affinity;
-- || on numbers makes text; LIKE ignores the case of ASCII letters;
-- dividing integers truncates to an integer; NULLs sort first ascending (as
-- this driver reports, SQL_NC_LOW); decimals are stored as doubles.

-- ---------------------------------------------------------------- whole tables

-- @name: all_customers
SELECT * FROM customers;

-- @name: all_customers_phones
SELECT * FROM customers_phones;

-- @name: all_customers_tags
SELECT * FROM customers_tags;

-- @name: all_events
SELECT * FROM events;

-- @name: all_events_flags
SELECT * FROM events_flags;

-- @name: all_events_matrix_dim2
SELECT * FROM events_matrix_dim2;

-- @name: all_events_payload
SELECT * FROM events_payload;

-- @name: all_orders
SELECT * FROM orders;

-- @name: all_orders_items
SELECT * FROM orders_items;

-- ---------------------------------------------------------------- column lists

-- @name: columns_customers
SELECT cust_no, name, email, address_city, address_geo_lat FROM customers;

-- @name: columns_reordered_and_repeated
SELECT visits, cust_no, cust_no, score FROM customers;

-- @name: columns_orders_items
SELECT _id, orders_items_dim1_idx, sku, price, options_color FROM orders_items;

-- @name: columns_aliases
-- @columns: n, who
SELECT cust_no AS n, name AS who FROM customers;

-- @name: columns_qualified
SELECT customers.cust_no, customers.name FROM customers WHERE customers.cust_no < 4;

-- @name: columns_table_alias
SELECT c.cust_no, c.age FROM customers c WHERE c.age >= 65;

-- @name: columns_table_alias_star
SELECT c.* FROM customers AS c WHERE c.cust_no = 9;

-- @name: columns_quoted
SELECT "cust_no", "name" FROM "customers" WHERE "cust_no" = 3;

-- @name: columns_mixed_case
SELECT CUST_NO, Name FROM Customers WHERE Cust_No = 3;

-- @name: columns_binary
SELECT _id, avatar FROM customers WHERE avatar IS NOT NULL;

-- ---------------------------------------------------------------- literals

-- @name: literals_in_select
SELECT cust_no, 'x' AS tag, 2 AS two, 1.5 AS half, -7 AS minus FROM customers WHERE cust_no <= 3;

-- @name: select_without_from
SELECT 1 + 2 AS three, 'x' AS tag, -7 AS minus;

-- @name: select_without_from_subquery
SELECT (SELECT name FROM customers WHERE cust_no = 5) AS who;

-- @name: literal_true_condition
SELECT cust_no FROM customers WHERE 1 = 1;

-- @name: literal_false_condition
SELECT cust_no FROM customers WHERE 1 = 0;

-- ---------------------------------------------------------------- integers

-- @name: int_greater
SELECT cust_no, name FROM customers WHERE cust_no > 190;

-- @name: int_equal
SELECT * FROM customers WHERE cust_no = 7;

-- @name: int_not_equal
SELECT cust_no FROM customers WHERE cust_no <> 7;

-- @name: int_bounds
SELECT cust_no FROM customers WHERE cust_no >= 195 OR cust_no <= 2;

-- @name: int_literal_first
SELECT cust_no FROM customers WHERE 197 < cust_no;

-- @name: int_two_columns
SELECT cust_no, age FROM customers WHERE age < cust_no;

-- @name: int_nullable_not_equal
SELECT cust_no, age FROM customers WHERE age <> 30;

-- @name: bigint_greater
SELECT cust_no, visits FROM customers WHERE visits > 1000000000000;

-- @name: bigint_key
SELECT _id, status, total FROM orders WHERE _id = 7 OR _id < 3;

-- @name: int_virtual_table
SELECT _id, orders_items_dim1_idx, qty FROM orders_items WHERE qty > 7;

-- @name: int_nested_array_index
SELECT * FROM events_matrix_dim2 WHERE events_matrix_dim2_idx = 1;

-- ---------------------------------------------------------------- strings

-- @name: string_equal
SELECT _id, status FROM orders WHERE status = 'paid';

-- @name: string_not_equal
SELECT _id, status FROM orders WHERE status <> 'paid';

-- @name: string_case_differs
SELECT _id FROM orders WHERE status = 'PAID';

-- @name: string_non_ascii
SELECT cust_no, address_city FROM customers WHERE address_city = 'Zürich' OR address_city = 'São Paulo';

-- @name: string_less
SELECT _id, status FROM orders WHERE status < 'p';

-- @name: string_greater_nested
SELECT cust_no, address_city FROM customers WHERE address_city > 'O';

-- @name: string_mixed_type_column
SELECT cust_no, score FROM customers WHERE score = '88';

-- @name: string_object_id
SELECT _id, cust_no FROM customers WHERE _id = '5f0000001100000000000005';

-- @name: string_object_id_range
SELECT _id, cust_no FROM customers WHERE _id >= '5f00000111000000000000c0';

-- @name: string_reference
SELECT _id, customer_id FROM orders WHERE customer_id = '5f000001110000000000006f';

-- @name: string_array_elements
SELECT _id, customers_tags_dim1_idx FROM customers_tags WHERE customers_tags = 'vip';

-- @name: string_document_array
SELECT _id, kind, number FROM customers_phones WHERE kind = 'work' AND customers_phones_dim1_idx > 0;

-- ---------------------------------------------------------------- doubles

-- @name: double_greater
SELECT cust_no, balance FROM customers WHERE balance > 12000.5;

-- @name: double_negative
SELECT cust_no, balance FROM customers WHERE balance < -4000;

-- An approximate literal: a double equals an exact 4264.26 only after rounding.
-- @name: double_equal
SELECT cust_no FROM customers WHERE balance = 4264.26E0;

-- @name: double_nested
SELECT cust_no, address_geo_lat, address_geo_lon FROM customers WHERE address_geo_lat < -60.0 AND address_geo_lon > 0;

-- @name: double_of_mixed_numbers
SELECT _id, value FROM events WHERE value >= 900;

-- ---------------------------------------------------------------- decimals

-- @name: decimal_greater
SELECT cust_no, lifetime_value FROM customers WHERE lifetime_value > 900000;

-- @name: decimal_less_equal
SELECT cust_no, lifetime_value FROM customers WHERE lifetime_value <= 50000.5;

-- @name: decimal_equal_in_array
SELECT _id, sku, price FROM orders_items WHERE price = 317.83;

-- @name: decimal_range_in_array
SELECT _id, sku, qty, price FROM orders_items WHERE qty > 5 AND price < 100;

-- ---------------------------------------------------------------- bits

-- @name: bit_true
SELECT cust_no FROM customers WHERE active = 1;

-- @name: bit_false_in_array
SELECT _id, sku FROM orders_items WHERE options_gift = 0 AND options_color = 'red';

-- @name: bit_array_elements
SELECT _id, events_flags_dim1_idx FROM events_flags WHERE events_flags = 1;

-- ---------------------------------------------------------------- timestamps

-- @name: timestamp_greater
-- @departure: SQLite has no TIMESTAMP literal; its cells hold timestamps as ISO text
-- @sqlite: SELECT cust_no, created FROM customers WHERE created > '2020-01-01 00:00:00'
SELECT cust_no, created FROM customers WHERE created > TIMESTAMP '2020-01-01 00:00:00';

-- @name: timestamp_equal
-- @departure: SQLite has no TIMESTAMP literal; its cells hold timestamps as ISO text
-- @sqlite: SELECT cust_no FROM customers WHERE created = '2022-05-25 08:20:01.955'
SELECT cust_no FROM customers WHERE created = TIMESTAMP '2022-05-25 08:20:01.955';

-- @name: timestamp_escape
-- @departure: SQLite knows no ODBC escape; its cells hold timestamps as ISO text
-- @sqlite: SELECT _id, placed FROM orders WHERE placed < '2016-01-01 00:00:00'
SELECT _id, placed FROM orders WHERE placed < {ts '2016-01-01 00:00:00'};

-- @name: timestamp_parameter
-- @params: [datetime(2024, 1, 1)]
SELECT _id, placed FROM orders WHERE placed >= ?;

-- ---------------------------------------------------------------- AND, OR, NOT

-- @name: and_int_and_string
SELECT cust_no, status FROM orders WHERE cust_no > 100 AND status = 'new';

-- @name: and_or_precedence
SELECT _id FROM orders WHERE status = 'new' OR status = 'paid' AND total > 5000;

-- @name: and_or_parenthesised
SELECT _id FROM orders WHERE (status = 'new' OR status = 'paid') AND total > 5000;

-- @name: not_comparison
SELECT cust_no FROM customers WHERE NOT (cust_no > 10);

-- @name: not_unknown_stays_unknown
SELECT cust_no, age FROM customers WHERE NOT (age > 30);

-- @name: not_and_or
SELECT _id, status, shipping_method FROM orders WHERE NOT (status = 'cancelled' OR shipping_method = 'post') AND total < 2000;

-- @name: not_without_parentheses
SELECT cust_no FROM customers WHERE NOT active = 1 AND cust_no < 50;

-- ---------------------------------------------------------------- IS NULL

-- @name: null_missing_field
SELECT cust_no FROM customers WHERE email IS NULL;

-- @name: null_missing_or_null
SELECT cust_no FROM customers WHERE age IS NULL;

-- @name: null_stored_null
SELECT _id FROM orders WHERE coupon IS NULL;

-- @name: not_null
SELECT _id, coupon FROM orders WHERE coupon IS NOT NULL;

-- @name: null_missing_document
SELECT cust_no FROM customers WHERE address_street IS NULL;

-- @name: null_or_comparison
SELECT cust_no, age FROM customers WHERE age > 80 OR age IS NULL;

-- @name: null_document_element
SELECT _id, events_payload_dim1_idx, a, b FROM events_payload WHERE events_payload IS NULL;

-- @name: null_field_of_scalar_elements
SELECT _id, events_payload FROM events_payload WHERE a IS NULL AND b IS NULL;

-- @name: not_null_in_array_documents
SELECT _id, a, b FROM events_payload WHERE a IS NOT NULL AND a > 500;

-- ---------------------------------------------------------------- parameters

-- @name: parameter_integer
-- @params: [42]
SELECT cust_no, name FROM customers WHERE cust_no = ?;

-- @name: parameter_two
-- @params: ['shipped', 3000.5]
SELECT _id, status, total FROM orders WHERE status = ? AND total > ?;

-- @name: parameter_range
-- @params: [10, 20]
SELECT cust_no FROM customers WHERE cust_no > ? AND cust_no < ?;

-- @name: parameter_decimal
-- @params: [Decimal('450.00')]
SELECT _id, sku, price FROM orders_items WHERE price > ?;

-- @name: parameter_non_ascii
-- @params: ['Kraków']
SELECT _id FROM orders WHERE shipping_address_city = ?;

-- ---------------------------------------------------------------- CAST

-- @name: cast_integer_to_text
SELECT cust_no, CAST(cust_no AS VARCHAR(10)) AS t FROM customers WHERE cust_no < 5;

-- @name: cast_to_double
SELECT cust_no, CAST(age AS DOUBLE) AS a, CAST(visits AS DOUBLE) AS v FROM customers WHERE cust_no < 20;

-- @name: cast_text_to_integer
SELECT _id, CAST('42' AS INTEGER) AS n FROM orders WHERE _id < 3;

-- @name: cast_integer_to_decimal
SELECT cust_no, CAST(cust_no AS DECIMAL(10, 2)) AS d FROM customers WHERE cust_no < 5;

-- @name: cast_in_where
SELECT cust_no FROM customers WHERE CAST(cust_no AS VARCHAR(10)) = '12';

-- @name: cast_text_cut
-- @departure: SQLite ignores the length of a VARCHAR in CAST; the standard cuts the text to it
-- @sqlite: SELECT _id, substr(status, 1, 3) AS s FROM orders
SELECT _id, CAST(status AS VARCHAR(3)) AS s FROM orders;

-- @name: cast_text_cut_characters
-- @departure: SQLite ignores the length of a VARCHAR in CAST; the standard cuts the text to it, by characters
-- @sqlite: SELECT cust_no, substr(address_city, 1, 2) AS c FROM customers
SELECT cust_no, CAST(address_city AS VARCHAR(2)) AS c FROM customers;

-- @name: cast_text_to_timestamp
-- @departure: SQLite gives a TIMESTAMP cast numeric affinity (the text's leading number); its cells hold timestamps as ISO text
-- @sqlite: SELECT _id, '2020-01-02 03:04:05.000' AS t FROM orders WHERE _id < 3
SELECT _id, CAST('2020-01-02 03:04:05' AS TIMESTAMP) AS t FROM orders WHERE _id < 3;

-- ---------------------------------------------------------------- errors

-- @name: error_missing_table
-- @error: 42S02
SELECT a FROM missing_table;

-- @name: error_unknown_column
-- @error: 42S22
SELECT nope FROM customers;

-- @name: error_unknown_column_in_where
-- @error: 42S22
SELECT cust_no FROM customers WHERE nope = 1;

-- @name: error_unknown_qualified_column
-- @error: 42S22
SELECT customers.nope FROM customers;

-- @name: error_column_of_another_table
-- @error: 42S22
SELECT sku FROM orders;

-- @name: error_syntax
-- @error: 42000
SELECT cust_no FROM customers WHERE;
