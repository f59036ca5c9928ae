-- Filters the data store sends to MongoDB with the pass-down on: text under
-- the engine's collation (blanks after the end ignored), ObjectId text,
-- timestamps, bits, exact numbers and doubles, LIKE and NOT LIKE, NOT over
-- every kind of predicate, fields inside arrays, dynamic parameters. Each
-- must give the rows the engine gives alone.

-- ---------------------------------------------------------------- text

-- @name: pdf_text_equal
SELECT cust_no, name FROM customers WHERE name = 'Farah 1';

-- @name: pdf_text_equal_trailing_blanks
-- @departure: SQLite compares text with its trailing blanks
-- @row: 1
SELECT cust_no FROM customers WHERE name = 'Farah 1   ';

-- @name: pdf_text_not_equal
SELECT cust_no FROM customers WHERE name <> 'Farah 1' AND cust_no < 12;

-- @name: pdf_text_in_list
SELECT cust_no, name FROM customers WHERE name IN ('Farah 1', 'Bjørn 2', 'nobody');

-- @name: pdf_text_not_in_list
SELECT _id FROM orders WHERE status NOT IN ('paid', 'shipped') AND _id < 40;

-- @name: pdf_text_order
SELECT cust_no, name FROM customers WHERE name > 'S' AND cust_no < 60;

-- @name: pdf_text_dotted_path
SELECT cust_no, address_city FROM customers WHERE address_city = 'Lisbon';

-- @name: pdf_text_status
SELECT _id, status FROM orders WHERE status = 'paid' AND _id < 40;

-- @name: pdf_text_not_status
SELECT _id FROM orders WHERE NOT (status = 'paid') AND _id < 30;

-- ---------------------------------------------------------------- LIKE

-- @name: pdf_like_prefix
SELECT cust_no, name FROM customers WHERE name LIKE 'B%';

-- @name: pdf_like_prefix_non_ascii
SELECT cust_no, name FROM customers WHERE name LIKE 'Bjø%';

-- @name: pdf_like_suffix
SELECT cust_no FROM customers WHERE name LIKE '%7';

-- @name: pdf_like_underscore
SELECT cust_no FROM customers WHERE name LIKE 'F_rah%';

-- @name: pdf_like_inner
SELECT cust_no FROM customers WHERE email LIKE 'user1%@example.com';

-- @name: pdf_not_like
SELECT cust_no FROM customers WHERE name NOT LIKE 'B%' AND cust_no < 30;

-- @name: pdf_not_like_suffix
SELECT cust_no FROM customers WHERE NOT (name LIKE '%1') AND cust_no < 30;

-- @name: pdf_like_escape
SELECT cust_no FROM customers WHERE email LIKE 'user1!_%' ESCAPE '!';

-- ---------------------------------------------------------------- ObjectId

-- @name: pdf_objectid_equal
SELECT cust_no FROM customers WHERE _id = '5f0000001100000000000000';

-- @name: pdf_objectid_upper_case
SELECT cust_no FROM customers WHERE _id = '5F0000001100000000000000';

-- @name: pdf_objectid_in
SELECT cust_no FROM customers WHERE _id IN ('5f0000001100000000000000', '5f0000001100000000000001', 'x');

-- @name: pdf_objectid_order
SELECT cust_no FROM customers WHERE _id >= '5f00000011000000000000b0';

-- @name: pdf_objectid_foreign_key
SELECT _id, cust_no FROM orders WHERE customer_id = '5f000001110000000000006f';

-- @name: pdf_objectid_not_equal
SELECT COUNT(*) FROM customers WHERE _id <> '5f0000001100000000000000';

-- ---------------------------------------------------------------- dates, bits, numbers

-- @name: pdf_timestamp_range
-- @departure: SQLite has no ODBC escapes
-- @sqlite: SELECT cust_no FROM customers WHERE created >= '2022-01-01 00:00:00.000' AND created < '2022-07-01 00:00:00.000'
SELECT cust_no FROM customers WHERE created >= {ts '2022-01-01 00:00:00'} AND created < {ts '2022-07-01 00:00:00'};

-- @name: pdf_timestamp_equal_millisecond
-- @departure: SQLite has no ODBC escapes
-- @sqlite: SELECT cust_no FROM customers WHERE created = '2022-05-25 08:20:01.955'
SELECT cust_no FROM customers WHERE created = {ts '2022-05-25 08:20:01.955'};

-- @name: pdf_timestamp_sub_millisecond
-- @departure: SQLite has no ODBC escapes
-- @sqlite: SELECT seq FROM events WHERE ts > '2021-06-01 12:00:00.000' AND seq < 80
SELECT seq FROM events WHERE ts > {ts '2021-06-01 12:00:00.0005'} AND seq < 80;

-- @name: pdf_bit
SELECT cust_no FROM customers WHERE active = 1 AND cust_no < 30;

-- @name: pdf_bit_not
SELECT cust_no FROM customers WHERE NOT (active = 1) AND cust_no < 50;

-- @name: pdf_decimal
SELECT cust_no, lifetime_value FROM customers WHERE lifetime_value > 500000;

-- @name: pdf_decimal_equal
SELECT cust_no FROM customers WHERE lifetime_value = 645999.29;

-- An exact column reads a NaN or an infinity as NULL: IS NULL asks the
-- server for those numbers too, the other tests leave them to the engine.
-- @name: pdf_decimal_is_null
SELECT cust_no FROM customers WHERE lifetime_value IS NULL;

-- @name: pdf_decimal_is_not_null
SELECT cust_no FROM customers WHERE lifetime_value IS NOT NULL AND cust_no < 20;

-- @name: pdf_decimal_not_in_or_null
SELECT cust_no FROM customers WHERE (lifetime_value NOT IN (645999.29) OR lifetime_value IS NULL) AND cust_no < 15;

-- @name: pdf_double_fraction
SELECT cust_no, balance FROM customers WHERE balance > 4000.5E0 AND balance <= 9000;

-- @name: pdf_integer_fraction_bound
SELECT cust_no FROM customers WHERE cust_no > 10.5 AND cust_no <= 14.9;

-- ---------------------------------------------------------------- NOT

-- @name: pdf_not_or
SELECT cust_no, age FROM customers WHERE NOT (cust_no > 10 OR age < 30);

-- @name: pdf_not_and
SELECT cust_no FROM customers WHERE NOT (cust_no > 10 AND cust_no < 190);

-- @name: pdf_not_in
SELECT cust_no FROM customers WHERE NOT (age IN (18, 19, 20)) AND cust_no < 40;

-- @name: pdf_not_in_with_null
SELECT cust_no FROM customers WHERE NOT (age IN (18, NULL));

-- @name: pdf_not_not
SELECT cust_no FROM customers WHERE NOT (NOT (cust_no < 5));

-- ---------------------------------------------------------------- arrays

-- @name: pdf_array_documents_text
SELECT _id, kind, number FROM customers_phones WHERE kind = 'work';

-- @name: pdf_array_documents_like
SELECT _id, number FROM customers_phones WHERE number LIKE '+1-555-1%';

-- @name: pdf_array_values
SELECT _id FROM customers_tags WHERE customers_tags = 'b2b';

-- @name: pdf_array_bits
SELECT _id FROM events_flags WHERE events_flags = 1;

-- @name: pdf_array_numbers
SELECT _id, sku, qty FROM orders_items WHERE qty > 5;

-- @name: pdf_array_decimal
SELECT _id, sku, price FROM orders_items WHERE price < 10;

-- @name: pdf_array_or
SELECT _id, sku FROM orders_items WHERE sku = 'SKU-0120' OR qty = 9;

-- @name: pdf_array_is_null
SELECT _id, a FROM events_payload WHERE a IS NULL;

-- @name: pdf_array_is_not_null
SELECT _id, a FROM events_payload WHERE a IS NOT NULL;

-- @name: pdf_array_mixed_document_or_array
SELECT _id, b FROM events_payload WHERE b LIKE 'n%';

-- ---------------------------------------------------------------- parameters

-- @name: pdf_param_text
-- @params: ['Farah 1']
SELECT cust_no FROM customers WHERE name = ?;

-- @name: pdf_param_objectid
-- @params: ['5f0000001100000000000001']
SELECT cust_no FROM customers WHERE _id = ?;

-- @name: pdf_param_integer
-- @params: [5]
SELECT cust_no, name FROM customers WHERE cust_no = ?;

-- @name: pdf_param_range
-- @params: [20, 25]
SELECT cust_no FROM customers WHERE cust_no BETWEEN ? AND ?;

-- @name: pdf_param_like
-- @params: ['B%']
SELECT cust_no FROM customers WHERE name LIKE ?;

-- @name: pdf_param_in
-- @params: ['paid', 'shipped']
SELECT _id FROM orders WHERE status IN (?, ?) AND _id < 30;

-- @name: pdf_param_timestamp
-- @params: [datetime(2022, 1, 1, 0, 0, 0)]
SELECT cust_no FROM customers WHERE created > ?;

-- @name: pdf_param_null
-- @params: [None]
SELECT cust_no FROM customers WHERE cust_no = ?;

-- @name: pdf_param_negated
-- @params: [3]
SELECT cust_no FROM customers WHERE cust_no < -(-?);
